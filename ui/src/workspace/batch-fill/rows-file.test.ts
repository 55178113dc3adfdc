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
  ])("%s", (_name, text, options, expected) => {
    expect(pairs(text, options)).toEqual(expected);
  });

  test.each([
    [
      "one column",
      "a\nb\n",
      "parts.csv has only one column; the batch needs two (top and bottom text).",
    ],
    ["no rows", "\n\n", "parts.csv holds no rows."],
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
