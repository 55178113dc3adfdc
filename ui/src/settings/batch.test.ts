import { describe, expect, it } from "vitest";
import {
  BATCH_RESUME_KEY,
  batchLabels,
  batchResumeLabel,
  clampBatchIndex,
  withBatchResume,
} from "./batch";

describe("batchLabels", () => {
  it.each([
    [
      "default rows",
      "32mm end mill cutter\n5mm cutting saw",
      "1\n2",
      [
        ["32mm end mill cutter", "1"],
        ["5mm cutting saw", "2"],
      ],
    ],
    [
      "CR LF rows",
      "a\r\nb\r\n",
      "x\ry",
      [
        ["a", "x"],
        ["b", "y"],
      ],
    ],
    [
      "empty middle row kept",
      "a\n\nb",
      "",
      [
        ["a", ""],
        ["", ""],
        ["b", ""],
      ],
    ],
    [
      "three tops, one bottom",
      "t1\nt2\nt3",
      "b1",
      [
        ["t1", "b1"],
        ["t2", ""],
        ["t3", ""],
      ],
    ],
    [
      "trailing empty rows dropped, spaces kept",
      "a\n  \n\n\n",
      "",
      [
        ["a", ""],
        ["  ", ""],
      ],
    ],
    ["both empty", "", "", []],
    ["only line feeds", "\n\n", "\r\n", []],
  ])("%s", (_name, top, bottom, pairs) => {
    const expected = (pairs as string[][]).map(([topText, bottomText]) => ({
      topText,
      bottomText,
    }));
    expect(batchLabels(top, bottom)).toEqual(expected);
  });

  it("treats a missing or non-text row field as no rows", () => {
    expect(batchLabels(undefined, 12)).toEqual([]);
  });
});

describe("clampBatchIndex", () => {
  it.each([
    [5, 2, 1],
    [7, 2, 1],
    [-3, 2, 0],
    [1, 2, 1],
    [4, 0, 0],
    ["abc", 3, 0],
    [Number.NaN, 3, 0],
    [1.7, 3, 1],
  ])("raw %j with %j pairs gives %j", (raw, count, expected) => {
    expect(clampBatchIndex(raw, count)).toBe(expected);
  });
});

describe("the batch resume point", () => {
  it.each([
    [2, 3, 2],
    [3, 3, 3],
    [1, 3, 1],
    [4, 3, undefined], // rows shortened by hand since
    [0, 3, undefined],
    [2.5, 3, undefined],
    ["2", 3, undefined],
  ])("%j among %i pairs resumes from %j", (stored, pairs, expected) => {
    expect(batchResumeLabel({ [BATCH_RESUME_KEY]: stored }, pairs)).toBe(expected);
  });

  it("is set and dropped on a copy, and absent records never hold the key", () => {
    const record = { printerIp: "127.0.0.1" };
    const kept = withBatchResume(record, 7);
    expect(kept).toEqual({ printerIp: "127.0.0.1", [BATCH_RESUME_KEY]: 7 });
    expect(record).toEqual({ printerIp: "127.0.0.1" });
    expect(Object.keys(withBatchResume(kept, undefined))).toEqual(["printerIp"]);
  });
});
