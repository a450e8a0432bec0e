package org.tavrik.lib;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * What the game asked of the Java side, in order. Every service method prints one line
 * "java: method argument" for the person watching and, once a test has asked for them, records
 * one entry "class/path.method(argument)" (a play that nobody drains keeps nothing). The game
 * calls from its drawing thread and callbacks come back on threads of their own, so the log is
 * locked.
 */
public final class CallLog {
    private static final List<String> entries = new ArrayList<>();
    // "path.method" of the calls that throw once they are recorded; only tests put any here.
    private static final Set<String> failing = new HashSet<>();
    private static boolean keeping = false;

    private CallLog() {}

    /** A call without an argument: "path.method()" and "java: method". */
    public static void record(String classPath, String method) {
        add(classPath, method, "", "java: " + method);
    }

    /** A call with one argument: "path.method(argument)" and "java: method argument". */
    public static void record(String classPath, String method, String argument) {
        add(classPath, method, argument, "java: " + method + " " + argument);
    }

    /** Records the entry and prints a line of the caller's own wording. */
    public static void recordWithLine(String classPath, String method, String argument,
                                      String line) {
        add(classPath, method, argument, line);
    }

    /**
     * For tests: the next call of classPath.method is recorded as always and then throws, as a
     * real service may, so that the caller's handling of a thrown exception can be seen.
     */
    public static void failNextCall(String classPath, String method) {
        synchronized (entries) {
            failing.add(classPath + "." + method);
        }
    }

    /** For tests: from now on every call is recorded until drained. */
    public static void keepEntries() {
        synchronized (entries) {
            keeping = true;
        }
    }

    /** The entries so far, oldest first; the log is empty afterwards. */
    public static String[] drain() {
        synchronized (entries) {
            String[] drained = entries.toArray(new String[0]);
            entries.clear();
            return drained;
        }
    }

    private static void add(String classPath, String method, String argument, String line) {
        String call = classPath + "." + method;
        boolean fail;
        synchronized (entries) {
            if (keeping) entries.add(call + "(" + argument + ")");
            // Printed under the same lock, so that the printed order is the recorded order.
            System.out.println(line);
            fail = failing.remove(call);
        }
        if (fail) throw new IllegalStateException(call + " failed, as the test asked");
    }
}
