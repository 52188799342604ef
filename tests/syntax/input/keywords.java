package org.example.demo;

import java.util.List;

public abstract sealed class Shape permits Circle, Square {
    private static final int LIMIT = 10;
    protected transient volatile boolean flag = true;
}

final class Circle extends Shape {}
non-sealed class Square extends Shape {}

record Point(int x, int y) implements Comparable<Point> {
    public int compareTo(Point other) { return Integer.compare(x, other.x); }
}

class Words {
    int classy, newer, doIt, $var, var$, _count, __;
    String größe = null, naïve, Привет, 漢字;
    strictfp double half(double v) { return v / 2; }
    synchronized void run() throws Exception {
        var list = List.of(1, 2);
        int r = switch (list.size()) { case 0 -> 0; default -> { yield 1; } };
        if (this instanceof Object o && !false) assert o != null : "never";
        for (;;) { break; }
        do { continue; } while (false);
        outer: for (int i = 0; i < 2; i++) { continue outer; }
    }
}
