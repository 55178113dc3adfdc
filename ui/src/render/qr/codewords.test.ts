import { describe, expect, it } from "vitest";
import { interleaveWithErrorCorrection } from "./codewords";
import { encodeDataCodewords } from "./data-bits";
import { formatInformationBits, versionInformationBits } from "./matrix";
import { blockLayout } from "./tables";

const hex = (bytes: Uint8Array) =>
  Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join(" ");

describe("codewords", () => {
  it("reproduces the standard's worked example: 01234567 in version 1-M", () => {
    const data = encodeDataCodewords([{ mode: "numeric", text: "01234567" }], 1);
    expect(hex(interleaveWithErrorCorrection(data, 1))).toBe(
      "10 20 0c 56 61 80 ec 11 ec 11 ec 11 ec 11 ec 11 a5 24 d4 c1 ed 36 c7 87 2c 55",
    );
  });

  it.each([
    // version, total codewords, EC per block, blocks as (count × data codewords)
    { version: 1, total: 26, ec: 10, blocks: "1×16" },
    { version: 5, total: 134, ec: 24, blocks: "2×43" },
    { version: 9, total: 292, ec: 22, blocks: "3×36 2×37" },
    { version: 21, total: 1156, ec: 26, blocks: "17×42" },
    { version: 40, total: 3706, ec: 28, blocks: "18×47 31×48" },
  ])("splits version $version-M into $blocks", ({ version, total, ec, blocks }) => {
    const layout = blockLayout(version);
    const longCount = layout.blockCount - layout.shortBlockCount;
    const shape = [
      `${layout.shortBlockCount}×${layout.shortBlockData}`,
      ...(longCount ? [`${longCount}×${layout.shortBlockData + 1}`] : []),
    ].join(" ");
    expect([layout.totalCodewords, layout.ecPerBlock, shape]).toEqual([total, ec, blocks]);
  });
});

describe("format and version information", () => {
  it.each([
    [0, "101010000010010"],
    [1, "101000100100101"],
    [2, "101111001111100"],
    [3, "101101101001011"],
    [4, "100010111111001"],
    [5, "100000011001110"],
    [6, "100111110010111"],
    [7, "100101010100000"],
  ])("codes level M with mask %i as %s", (mask, bits) => {
    expect(formatInformationBits(mask).toString(2).padStart(15, "0")).toBe(bits);
  });

  it.each([
    [7, "000111110010010100"],
    [21, "010101011010000011"],
    [40, "101000110001101001"],
  ])("codes version %i as %s", (version, bits) => {
    expect(versionInformationBits(version).toString(2).padStart(18, "0")).toBe(bits);
  });
});
