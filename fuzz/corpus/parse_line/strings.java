String empty = "";
String plain = "Hello, world";
String escapes = "tab\t newline\n quote\" backslash\\ unicode\u00e9";
String endsInQuote = "say \"hi\"";
String endsInBackslash = "C:\\temp\\";
String slashes = "a // b /* c */";
String unterminated = "runs to the end of the line
int next = 1;
char c1 = 'x';
char c2 = '\'';
char c3 = '\\';
char c4 = '\n';
char c5 = '"';
String s6 = "'";
String block = """
    Hello,
      "quoted" and \"""escaped triple\""" and \\ backslash
    World""";
String inline = """
    one line""" + "after";
String utf8 = "Grüße, Привет, 漢字";
