import { describe, expect, it } from "vitest";
import { defaultSettings, prepareLabel } from "../settings";
import { FakeMeasurer } from "../testing/fake-text";
import { fitDesign } from "./fit-layout";

describe("probe", () => {
  it("prints", () => {
    const old = { ...defaultSettings(), designWidthInches: 2.4, qrX: 523, qrY: 0, qrSize: 197,
      dividerLine: { enabled: true, x: 21, y: 212, width: 677, thickness: 3 } };
    const f = fitDesign(old, prepareLabel(old), { width: 696, height: 300 }, new FakeMeasurer());
    console.log(JSON.stringify(f));
    const g = fitDesign(old, prepareLabel(old), { width: 578, height: 271 }, new FakeMeasurer());
    console.log(JSON.stringify(g));
  });
});
