import { describe, expect, it } from "vitest";
import { batchRows } from "../../settings";
import { capRows, cappedRowsMessage } from "./row-cap";

const numbered = (count: number, end = "\n") =>
  Array.from({ length: count }, (_, i) => `row ${i + 1}`).join(end);

describe("capRows", () => {
  it.each([
    ["up to the limit", numbered(1000), null],
    ["the limit and empty rows at the end", `${numbered(1000)}\n\n\n`, null],
    ["one row more", numbered(1001), { rows: 1000, total: 1001 }],
    ["CR LF line ends", numbered(1500, "\r\n"), { rows: 1000, total: 1500 }],
    ["lone CRs", numbered(1200, "\r"), { rows: 1000, total: 1200 }],
    ["100,000 rows", numbered(100_000), { rows: 1000, total: 100_000 }],
  ])("%s", (_case, text, expected) => {
    const capped = capRows(text);
    if (expected === null) {
      expect(capped).toBeNull();
      return;
    }
    expect(capped?.total).toBe(expected.total);
    const kept = batchRows(capped?.text);
    expect(kept).toHaveLength(expected.rows);
    expect(kept).toEqual(batchRows(text).slice(0, expected.rows));
  });

  it("keeps empty rows between others", () => {
    const text = `a\n\nb\n${numbered(1000)}`;
    expect(batchRows(capRows(text)?.text).slice(0, 4)).toEqual(["a", "", "b", "row 1"]);
  });

  it("says what it kept", () => {
    expect(cappedRowsMessage("Top text rows", 100_000)).toBe(
      "Top text rows had 100000 rows; a batch holds at most 1000, so the first 1000 were kept.",
    );
  });
});
