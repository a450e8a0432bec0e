/*
 * Finds and calls static Java methods from C++ and converts text between standard UTF-8 and Java's
 * UTF-16. Everything starts from one shared VM pointer, so setJavaVM has to run before getEnv can
 * succeed. getEnv feeds getStaticMethodInfo, which feeds the two callStaticVoidMethod overloads;
 * these clear and log whatever the Java method threw before they return. Local references are
 * deleted by hand along the way, because a thread attached from native code has no returning Java
 * frame to free them.
 */
#include "engine/jni/jni_helper.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

// Atomic because the VM may be recorded on one thread and read on another.
std::atomic<JavaVM*> g_vm{nullptr};

// The key's value is per thread: only threads attached by getEnv store the VM in it, so threads
// that Java itself started are not detached here.
pthread_key_t g_detachKey;
std::once_flag g_detachKeyOnce;

// Runs when a thread that we attached ends; a thread must not end while attached to the VM.
void detachFinishedThread(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

// The pthread library calls the destructor at thread end with the stored value, and only when that
// value is not null.
void createDetachKey() { pthread_key_create(&g_detachKey, detachFinishedThread); }

// Clears a pending exception and returns it as a local reference (null when there was none).
jthrowable takeException(JNIEnv* env) {
    // The exception has to be cleared before further JNI work, since most JNI calls are not
    // allowed while one is pending. The caller owns the returned reference and must delete it.
    if (!env->ExceptionCheck()) return nullptr;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    return thrown;
}

// "java.lang.IllegalStateException: reason", or the class's name alone when toString fails.
std::string describeThrowable(JNIEnv* env, jthrowable thrown) {
    // This fallback survives every failure below, because getStringUTF leaves its output untouched
    // when it returns false.
    std::string text = "an exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    if (objectClass) {
        jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString is Java code and may throw as well; its result is read only when it did
            // not.
            if (!env->ExceptionCheck()) JniHelper::getStringUTF(env, description, text);
            if (description) env->DeleteLocalRef(description);
        }
        env->DeleteLocalRef(objectClass);
    }
    // Covers a failed class lookup, a failed method lookup and a throwing toString alike, so
    // describing one exception never leaves another pending.
    env->ExceptionClear();
    return text;
}

// A Java method must never leave its exception pending on our side of the bridge.
void clearThrown(JNIEnv* env, const char* className, const char* methodName) {
    // Taking the exception first is what allows describeThrowable to make JNI calls of its own.
    jthrowable thrown = takeException(env);
    if (!thrown) return;
    log("JNI: %s.%s threw %s", className, methodName, describeThrowable(env, thrown).c_str());
    env->DeleteLocalRef(thrown);
}

// Expects a valid code point: both converters' rules keep surrogates out before they get here.
// U+00E9 takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// Standard UTF-8 to UTF-16. JNI's own UTF functions speak "modified" UTF-8, which has no
// four-byte sequences and no plain NUL, so going through UTF-16 is what keeps every text whole.
// A malformed sequence becomes U+FFFD.
std::vector<jchar> utf8ToUtf16(const std::string& text) {
    std::vector<jchar> out;
    // Enough for any input: one to three bytes give one unit, four bytes give two, and a malformed
    // byte gives one.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        // Stays 0 for a stray continuation byte or an impossible lead byte, which marks the
        // sequence as malformed.
        int length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            // The smallest code point that needs this length; anything below it is an overlong
            // form and is rejected. C0 80 decodes to 0, which is under 0x80.
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            minimum = 0x10000;
        }
        // The length test comes before the loop so that a sequence cut off at the end of the text
        // is never read past its last byte.
        bool valid = length > 0 && i + std::size_t(length) <= size;
        for (int k = 1; valid && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (bytes[i + k] & 0x3F);
        }
        if (valid && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(jchar(kReplacement));
            // Only one byte is skipped, so decoding resumes at the very next byte and valid text
            // after a broken lead is kept. A trailing E2 82 therefore gives two replacements.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // A surrogate pair carries 20 bits. U+1F600 leaves 0xF600, giving D83D from the upper
            // ten bits and DE00 from the lower ten.
            c -= 0x10000;
            out.push_back(jchar(0xD800 + (c >> 10)));
            out.push_back(jchar(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(jchar(c));
        }
        i += std::size_t(length);
    }
    return out;
}

std::string utf16ToUtf8(const jchar* chars, jsize length) {
    std::string out;
    out.reserve(std::size_t(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t c = chars[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
            // increment below consumes the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

// An env belongs to its thread, so callers should ask again on each thread rather than pass one
// around.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // An already attached thread returns here without touching the detach key.
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        log("JNI: GetEnv failed (%d)", int(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JNI: could not attach this thread to the Java VM");
        return nullptr;
    }
    std::call_once(g_detachKeyOnce, createDetachKey);
    pthread_setspecific(g_detachKey, vm);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Reset first, so a failed lookup leaves null fields and no stale reference from an earlier
    // use.
    info = JniMethodInfo{};
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    // A lookup made with an exception pending would be undefined; nobody is left to handle it.
    env->ExceptionClear();
    jclass classID = env->FindClass(className);
    if (!classID) {
        env->ExceptionClear();
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        return false;
    }
    info.env = env;
    // Ownership of the class reference passes to the caller on success only; the failure path
    // above has already deleted it.
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    const std::vector<jchar> chars = utf8ToUtf16(text);
    // Gives NewString a real address for empty text, as an empty vector's data() may be null.
    static const jchar kNoChars[1] = {0};
    jstring string = env->NewString(chars.empty() ? kNoChars : chars.data(), jsize(chars.size()));
    if (!string) env->ExceptionClear();
    return string;
}

bool JniHelper::getStringUTF(JNIEnv* env, jstring string, std::string& text) {
    if (!env || !string) return false;
    const jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return false;
    }
    text = utf16ToUtf8(chars, length);
    // The characters are already copied into text, so the VM's buffer can be released.
    env->ReleaseStringChars(string, chars);
    return true;
}

bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, "()V")) return false;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    clearThrown(info.env, className, methodName);
    info.env->DeleteLocalRef(info.classID);
    // True means the call was made, even if the Java method threw.
    return true;
}

bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName,
                                     const std::string& argument) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, "(Ljava/lang/String;)V")) return false;
    jstring javaArgument = newStringUTF(info.env, argument);
    // The class reference is already held at this point, so this early exit has to delete it too.
    if (!javaArgument) {
        log("JNI: no Java string for the argument of %s.%s", className, methodName);
        info.env->DeleteLocalRef(info.classID);
        return false;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, javaArgument);
    clearThrown(info.env, className, methodName);
    info.env->DeleteLocalRef(javaArgument);
    info.env->DeleteLocalRef(info.classID);
    return true;
}

}  // namespace engine
