import { describe, expect, test } from "vitest";
import { batchLabels } from "../../settings";
import { MAX_BATCH_ROWS } from "./numbered-run";
import { decodeRowsFile, rowsFileKind, rowsFromText } from "./rows-file";

const csv = { name: "parts.csv", tabSeparated: false, skipHeader: false };
const pairs = (text: string, options = csv) => {
  const result = rowsFromText(text, options);
  if (!result.ok) throw new Error(result.error);
  return batchLabels(result.topRows, result.bottomRows).map((p) => [p.topText, p.bottomText]);
};

describe("rows from a spreadsheet file", () => {
  test.each([
    [
      "plain comma rows",
      "a,1\nb,2\n",
      csv,
      [
        ["a", "1"],
        ["b", "2"],
      ],
    ],
    [
      "quoted comma and quote",
      '"Saw, 5mm",1\n"Say ""hi""",2',
      csv,
      [
        ["Saw, 5mm", "1"],
        ['Say "hi"', "2"],
      ],
    ],
    [
      "line breaks inside quotes become spaces",
      '"End mill\r\n32mm","B\nA1"\r\nx,y\r\n',
      csv,
      [
        ["End mill 32mm", "B A1"],
        ["x", "y"],
      ],
    ],
    ["header skipped", "Name,Bin\na,1", { ...csv, skipHeader: true }, [["a", "1"]]],
    [
      "semicolons of European spreadsheets",
      "a;1,5\nb;2",
      csv,
      [
        ["a", "1,5"],
        ["b", "2"],
      ],
    ],
    [
      "tab-separated",
      "a b\t1,2\nc\t3",
      { ...csv, tabSeparated: true },
      [
        ["a b", "1,2"],
        ["c", "3"],
      ],
    ],
    [
      "extra columns ignored, short rows filled",
      "a,1,x\nb\nc,3",
      csv,
      [
        ["a", "1"],
        ["b", ""],
        ["c", "3"],
      ],
    ],
    [
      "rows without any cell skipped",
      "a,1\n\n,\n  \nb,2",
      csv,
      [
        ["a", "1"],
        ["b", "2"],
      ],
    ],
    [
      "spaces kept, empty top cell kept",
      " a ,1\n,2",
      csv,
      [
        [" a ", "1"],
        ["", "2"],
      ],
    ],
    [
      "a comma inside a cell of a semicolon file",
      "Screw M3, steel;1\nNut;2\nWasher, flat, M4;3\n",
      csv,
      [
        ["Screw M3, steel", "1"],
        ["Nut", "2"],
        ["Washer, flat, M4", "3"],
      ],
    ],
    ["the same with a single row", "Screw M3, steel;1", csv, [["Screw M3, steel", "1"]]],
    [
      "semicolons inside quoted cells of a comma file",
      '"a;b",1\n"c;d;e",2\nf,3',
      csv,
      [
        ["a;b", "1"],
        ["c;d;e", "2"],
        ["f", "3"],
      ],
    ],
    [
      "the separator decided by the whole file, not its first lines",
      "a;1\n".repeat(12) + "Screw, steel;2\n" + "Bolt, zinc;3\n".repeat(3),
      csv,
      [...Array(12).fill(["a", "1"]), ["Screw, steel", "2"], ...Array(3).fill(["Bolt, zinc", "3"])],
    ],
  ])("%s", (_name, text, options, expected) => {
    expect(pairs(text, options)).toEqual(expected);
  });

  test.each([
    [
      "a two-column header over three-column data",
      "Name,Bin\na,1,x\nb,2,y",
      ["The first row of parts.csv has 2 columns but the rows below it have 3: check the columns."],
    ],
    ["a matching header", "Name,Bin\na,1\nb,2", undefined],
  ])("flags %s", (_name, text, warnings) => {
    const result = rowsFromText(text, { ...csv, skipHeader: true });
    expect(result.ok ? result.warnings : result.error).toEqual(warnings);
  });

  test.each([
    [
      "one column",
      "a\nb\n",
      "parts.csv has only one column; the batch needs two (top and bottom text).",
    ],
    ["no rows", "\n\n", "parts.csv holds no rows."],
    [
      "a two-column header over one-column data",
      "Name,Bin\na\nb\nc",
      "parts.csv has 2 columns in its first row but only 1 column below it; the batch needs two (top and bottom text).",
    ],
    [
      "unclosed quote",
      'a,1\n"b,2\nc,3',
      /^parts\.csv has a quoted cell that is not closed properly/,
    ],
    [
      "too many rows",
      "a,1\n".repeat(MAX_BATCH_ROWS + 1),
      `parts.csv has ${MAX_BATCH_ROWS + 1} rows; a batch holds at most ${MAX_BATCH_ROWS}.`,
    ],
  ])("refuses %s", (_name, text, message) => {
    const result = rowsFromText(text, csv);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error).toMatch(message);
  });

  test("a header-only file holds no rows", () => {
    const result = rowsFromText("Name,Bin\n", { ...csv, skipHeader: true });
    expect(result).toEqual({ ok: false, error: "parts.csv holds no rows." });
  });
});

describe("file bytes to text", () => {
  const bytes = (...values: number[]) => new Uint8Array(values);
  const utf8 = (text: string) => new TextEncoder().encode(text);
  test.each([
    ["UTF-8", utf8("Größe,1"), "Größe,1"],
    ["UTF-8 with byte order mark", bytes(0xef, 0xbb, 0xbf, ...utf8("a,1")), "a,1"],
    ["UTF-16 LE with byte order mark", bytes(0xff, 0xfe, 0x61, 0, 0x2c, 0, 0x31, 0), "a,1"],
    [
      "Windows-1252 from older spreadsheets",
      bytes(0x47, 0x72, 0xf6, 0xdf, 0x65, 0x2c, 0x31),
      "Größe,1",
    ],
  ])("%s", (_name, input, text) => {
    expect(decodeRowsFile(input, "x.csv")).toEqual({ ok: true, text });
  });

  test.each([
    [
      "one stray byte in a UTF-8 file",
      [utf8("Größe,1\nMaß,2\n"), bytes(0x41, 0xff, 0x2c, 0x33)],
      "Größe,1\nMaß,2\nA\uFFFD,3",
      ["Line 3 of x.csv has bytes that are not UTF-8, shown as \uFFFD."],
    ],
    [
      "stray bytes on two lines",
      [bytes(0xe9), utf8(",1\nÜber,2\nÄrger,3\nÖl,4\n"), bytes(0x80), utf8(",5")],
      "\uFFFD,1\nÜber,2\nÄrger,3\nÖl,4\n\uFFFD,5",
      ["Lines 1 and 5 of x.csv have bytes that are not UTF-8, shown as \uFFFD."],
    ],
    [
      "Windows-1252 with a letter that looks like UTF-8 nowhere",
      [bytes(0x47, 0x72, 0xf6, 0xdf, 0x65, 0x2c, 0x31, 0x0a, 0x4d, 0x61, 0xdf, 0x2c, 0x32)],
      "Größe,1\nMaß,2",
      undefined,
    ],
  ])("%s", (_name, parts, text, warnings) => {
    const input = new Uint8Array(parts.flatMap((part) => [...part]));
    expect(decodeRowsFile(input, "x.csv")).toEqual(
      warnings ? { ok: true, text, warnings } : { ok: true, text },
    );
  });

  test.each([
    ["PNG image", bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0)],
    ["zipped workbook", bytes(0x50, 0x4b, 0x03, 0x04, 0x14, 0, 0x06, 0)],
  ])("refuses a %s", (_name, input) => {
    expect(decodeRowsFile(input, "x.csv")).toEqual({
      ok: false,
      error: "x.csv is not a text file. Save the sheet as CSV or as tab-separated text.",
    });
  });

  test.each([
    ["Parts.CSV", "csv"],
    ["bins.tsv", "tsv"],
    ["bins.xlsx", null],
    ["csv", null],
  ])("%s is taken as %s", (name, kind) => expect(rowsFileKind(name)).toBe(kind));
});
