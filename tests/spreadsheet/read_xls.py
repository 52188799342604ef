"""Prints what python3-xlrd reads from a workbook: one line per non-empty row, the row's cell
texts joined with every blank removed, each worksheet after a line "== name". Numbers print as
integers when they are whole. With --objects, prints the stream names olefile lists instead."""
import sys

if sys.argv[1] == "--streams":
    import olefile
    ole = olefile.OleFileIO(sys.argv[2])
    for entry in ole.listdir():
        print("/".join(entry))
    ole.get_metadata()  # parses the summary streams
    sys.exit(0)

import xlrd

book = xlrd.open_workbook(sys.argv[1])
for sheet in book.sheets():
    print("== " + sheet.name)
    for r in range(sheet.nrows):
        parts = []
        for cell in sheet.row(r):
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                v = cell.value
                parts.append(str(int(v)) if v == int(v) else repr(v))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                parts.append(cell.value)
        text = "".join("".join(parts).split())
        if text:
            print(text)
