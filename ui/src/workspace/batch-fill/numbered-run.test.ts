import { describe, expect, test } from "vitest";
import { batchLabels } from "../../settings";
import { expandNumberedRun, MAX_BATCH_ROWS, type NumberedRunInput } from "./numbered-run";

const run = (top: string, bottom: string, start: string, end: string, step = "1") =>
  ({ topPattern: top, bottomPattern: bottom, start, end, step }) satisfies NumberedRunInput;

describe("numbered run", () => {
  test.each([
    [
      "plain and padded fields",
      run("Bin {n}", "{n:03}", "1", "3"),
      ["Bin 1\nBin 2\nBin 3", "001\n002\n003"],
    ],
    [
      "step of 5, last number not reached exactly",
      run("{n}", "", "0", "12", "5"),
      ["0\n5\n10", ""],
    ],
    [
      "counting down",
      run("Shelf {n:02}", "S{n}", "3", "1", "-1"),
      ["Shelf 03\nShelf 02\nShelf 01", "S3\nS2\nS1"],
    ],
    ["one label", run("A", "{n:04}", "7", "7"), ["A", "0007"]],
    [
      "numbers wider than the padding",
      run("{n:02}", "x", "99", "101"),
      ["99\n100\n101", "x\nx\nx"],
    ],
    [
      "negative numbers keep the sign in front",
      run("{n:03}", "", "-2", "0"),
      ["-02\n-01\n000", ""],
    ],
    ["field twice, other braces kept", run("{n}-{n} {x}", "", "1", "2"), ["1-1 {x}\n2-2 {x}", ""]],
    ["spaces around numbers", run("{n}", "", " 1 ", "+2"), ["1\n2", ""]],
    ["the largest run", run("{n}", "", "1", String(MAX_BATCH_ROWS)), [null, ""]],
  ])("%s", (_name, input, [top, bottom]) => {
    const result = expandNumberedRun(input);
    if (!result.ok) throw new Error(result.error);
    if (top !== null) expect(result.topRows).toBe(top);
    expect(result.bottomRows).toBe(bottom);
    const count = Math.max(result.topRows.split("\n").length, result.bottomRows.split("\n").length);
    expect(result.count).toBe(count);
    expect(batchLabels(result.topRows, result.bottomRows)).toHaveLength(count);
  });

  test.each([
    ["no pattern", run("", "", "1", "2"), "Enter a pattern for the top or the bottom rows."],
    ["step 0", run("{n}", "", "1", "5", "0"), "Step must not be 0."],
    ["wrong direction", run("{n}", "", "5", "1"), "Step 1 never gets from 5 to 1; use -1."],
    ["fraction", run("{n}", "", "1.5", "3"), "From must be a whole number."],
    ["empty end", run("{n}", "", "1", ""), "To must be a whole number."],
    ["not a number", run("{n}", "", "1", "2", "abc"), "Step must be a whole number."],
    ["beyond safe integers", run("{n}", "", "1", "99999999999999999999"), "To is too large."],
    [
      "too long a run",
      run("{n}", "", "1", String(MAX_BATCH_ROWS + 1)),
      `That run makes ${MAX_BATCH_ROWS + 1} labels; a batch holds at most ${MAX_BATCH_ROWS}.`,
    ],
    ["huge run", run("{n}", "", "0", "9007199254740991"), /^That run makes \d+ labels/],
    [
      "space padding",
      run("Bin {n:3}", "", "1", "2"),
      "Top pattern: write the number as {n} or with zeros as {n:03}, not {n:3}.",
    ],
    [
      "unknown format",
      run("", "{n:x}", "1", "2"),
      "Bottom pattern: write the number as {n} or with zeros as {n:03}, not {n:x}.",
    ],
  ])("refuses %s", (_name, input, message) => {
    const result = expandNumberedRun(input);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.error).toMatch(message);
  });
});
