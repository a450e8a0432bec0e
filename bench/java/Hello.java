/** The bare JVM that start-up is measured against: it starts, prints one line and ends. */
public final class Hello {
    private Hello() {}

    public static void main(String[] args) {
        System.out.println("hello");
    }
}
