/*
 * Example.java - a small tour of Java 17 for trying out Quillmark.
 *
 * Shapes, character classes and a word counter in one file.
 * Unicode in comments: αβγ (Greek), Привет (Cyrillic), 漢字 (CJK).
 * Documentation: https://docs.oracle.com/en/java/javase/17/
 */
package org.example.quillmark;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.function.Function;
import java.util.stream.Collectors;

/**
 * Entry point of the example.
 *
 * <p>Run it with {@code java Example.java} and compare the output with
 * the comments in {@link #main(String[])}.
 *
 * @author Quillmark
 * @since 1.0
 */
public final class Example {

    /** Limits written in every number form Java knows. */
    static final int DECIMAL = 1_000_000;
    static final int HEX = 0xCAFE_BABE;
    static final long HEX_LONG = 0x1F_FFL;
    static final int OCTAL = 0755;
    static final int BINARY = 0b1010_0101;
    static final long BIG = 9_223_372_036_854_775_807L;
    static final double PI_ISH = 3.14159;
    static final double SMALL = 3.14e-2;
    static final float RATIO = 2.5f;
    static final double HALF = .5;
    static final double HUGE = 1e10;
    static final double EXPLICIT = 2.5D;

    /** A geometric shape; only the three records below may implement it. */
    sealed interface Shape permits Circle, Rectangle, Triangle {
        double area();
    }

    record Circle(double radius) implements Shape {
        Circle {
            if (radius < 0) {
                throw new IllegalArgumentException("radius < 0: " + radius);
            }
        }

        @Override
        public double area() {
            return Math.PI * radius * radius;
        }
    }

    record Rectangle(double width, double height) implements Shape {
        @Override
        public double area() {
            return width * height;
        }
    }

    record Triangle(double base, double height) implements Shape {
        @Override
        public double area() {
            return 0.5 * base * height;
        }
    }

    /**
     * Describes a shape in words.
     *
     * @param shape the shape to describe, never {@code null}
     * @return a short description
     */
    static String describe(Shape shape) {
        if (shape instanceof Circle c) {
            return "circle of radius " + c.radius();
        } else if (shape instanceof Rectangle r && r.width() == r.height()) {
            return "square of side " + r.width();
        } else if (shape instanceof Rectangle r) {
            return "rectangle " + r.width() + "x" + r.height();
        }
        var t = (Triangle) shape;
        return (t.base() == t.height() ? "balanced" : "plain") + " triangle";
    }

    /** Classifies a character; shows char literals with escapes. */
    static String classify(char ch) {
        int code = switch (ch) {
            case '\'', '"' -> 1;
            case '\\' -> 2;
            case '\t', '\n', '\r' -> 3;
            case '\u00e9' -> 4;
            default -> {
                if (Character.isLetter(ch)) {
                    yield 5;
                }
                yield 0;
            }
        };
        return switch (code) {
            case 1 -> "quote";
            case 2 -> "backslash";
            case 3 -> "whitespace";
            case 4 -> "e-acute";
            case 5 -> "letter";
            default -> "other";
        };
    }

    /** Counts the words of a text, sorted by frequency and then alphabetically. */
    static <T extends Comparable<? super T>> List<Map.Entry<T, Long>> count(
            List<T> items) {
        Map<T, Long> counts = items.stream()
                .collect(Collectors.groupingBy(Function.identity(), TreeMap::new,
                        Collectors.counting()));
        var sorted = new ArrayList<>(counts.entrySet());
        sorted.sort(Map.Entry.<T, Long>comparingByValue(Comparator.reverseOrder())
                .thenComparing(Map.Entry.comparingByKey()));
        return sorted;
    }

    @SuppressWarnings("unchecked")
    public static void main(String[] args) {
        List<Shape> shapes = List.of(new Circle(1.5), new Rectangle(2, 3.0),
                new Triangle(4, 4));
        shapes.forEach(s -> System.out.printf("%-28s %8.3f%n", describe(s), s.area()));

        String quoted = "She said \"hello\" and left C:\\temp\\ behind";
        String json = """
                {
                  "name": "Quillmark",
                  "escaped": "a \"""quoted\""" word",
                  "path": "C:\\\\data"
                }
                """;
        System.out.println(quoted);
        System.out.print(json);

        for (char ch : "a'\\\t".toCharArray()) {
            System.out.println((int) ch + " -> " + classify(ch));
        }

        var words = List.of("to", "be", "or", "not", "to", "be", "größe", "Привет");
        count(words).forEach(e -> System.out.println(e.getKey() + "=" + e.getValue()));

        long total = DECIMAL + HEX + HEX_LONG + OCTAL + BINARY;  // wraps around, on purpose
        boolean ok = total != BIG && SMALL < PI_ISH && RATIO > HALF && HUGE > EXPLICIT;
        System.out.println(ok ? "numbers ok" : null);
    }
}
