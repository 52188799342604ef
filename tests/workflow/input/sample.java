package demo;

/** Tidying must keep every character: <b>not bold</b> & "quotes" 'too'. */
public final class Sample {   // three blanks before this comment
    
    String s = "a  b c";  // a literal no-break space between b and c
    char lt = '<', amp = '&';


    // Grüße, Привет, 漢字, 😀, &amp; &nbsp; written out, <!-- not a comment -->
    int x = 1 << 3;                                        // a long run of blanks
}   
