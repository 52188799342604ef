@FunctionalInterface
interface Op { int apply(int a); }

@Retention(RetentionPolicy.RUNTIME)
@Target({ElementType.TYPE, ElementType.METHOD})
public @interface Audited {
    String value() default "";
    int level() default 1;
}

class Service {
    @Override
    public String toString() { return "Service"; }

    @Deprecated(since = "9", forRemoval = true)
    @SuppressWarnings({"unchecked", "rawtypes"})
    void old() {}

    @Audited("x") @SafeVarargs
    final void many(List<String>... lists) {}

    void params(@Nonnull String a, final @Custom.Nested(1) int b) {}

    String mail = "user@example.org";  // not an annotation: inside a string
    int at = 1 @ 2;  // a lone @ is a symbol
}
