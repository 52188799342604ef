#region Setup
using System;
#if DEBUG
#endif
namespace Demo {
    /// <summary>A documented class.</summary>
    public sealed class Person {
        public string Name { get; init; } = "nobody";
        private readonly int age = 0x1F;
        public decimal Price = 9.99m; public long Big = 10_000L;
        public string Path = @"C:\temp\";
        public string Quoted = @"say ""hi"" twice";
        public string Multi = @"first line
second line";
        public string Interp = $"Hello {Name}, \"{age}\"";
        public string Raw = """
            raw "text" here
            """;
        public char Letter = 'a', Quote = '\'';
        public async Task<int> RunAsync() {
            var @class = await Task.FromResult(1);
            return value is null ? 0 : nameof(Person).Length;
        }
    }
}
/* block
   comment */ #endregion
