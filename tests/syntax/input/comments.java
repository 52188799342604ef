// A single-line comment with code in it: int x = 1; /* not a block */
int a = 1; // trailing comment
/* a block comment on one line */ int b = 2;
/* a block comment
   that spans
   several lines */ int c = 3;
/**/ int d = 4;
/***/ int e = 5;
/** A short doc comment. */
/**
 * Doc comment with tags: {@code List<String>} and {@link Object#equals(Object)}.
 *
 * @param name the name, never {@literal null}
 * @return the greeting; see https://example.org/docs?id=1
 * @throws IllegalStateException when closed
 * mail@example.org is not a tag
 */
/*/ still inside: a slash-star-slash does not close */
int f = 6 /* inline */ + 7;
String s = "// not a comment"; char t = '/';
int g = 8; /* an unterminated block comment
continues on this line // and this is not a line comment
and ends here */ int h = 9;
/* grüße αβγ Привет 漢字 */
/* the file ends inside a comment
