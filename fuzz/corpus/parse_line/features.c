#include <stdio.h>
#include "local.h" /* quoted header */
  #  define MAX(a, b) ((a) > (b) ? (a) : (b)) // a macro
#define LONG_MACRO(x) \
    do { (x)++; } while (0)
int x = 1; #define not_a_directive

/* A comment that
   spans two lines */ static const unsigned long mask = 0xFFul;
// A line comment with "quotes" and /* an opener
double d = 1.5e-3, e = 2.f, f = 0x1.8p3, g = 1'000'000;
long long big = 123456789LL; unsigned u = 0b1010u;
char c = 'x', q = '\'', nl = '\n';
const char *s = "tab\t quote\" end", *w = L"wide", *u8s = u8"utf-8";
const char *cont = "first part \
second part";
const char *open = "never closed
_Bool flag = true; constexpr int n = sizeof(int); typeof(n) m = nullptr != 0;
struct point { int x, y; }; enum color { RED }; union u { float f; };
int integer, iffy, _Alignas_not; /* keywords only as whole words */
