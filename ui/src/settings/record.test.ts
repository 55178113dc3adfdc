import { describe, expect, it } from "vitest";
import { findMediaProfile } from "../printer/media";
import { cloneSettings, defaultSettings, normalizeSettings, prepareLabel } from "./index";
import { sameValue } from "./safe-record";
import type { LabelSettings } from "./types";

describe("defaultSettings", () => {
  it("gives independent records", () => {
    const first = defaultSettings();
    first.topText.text = "changed";
    first.dividerLine.x = 1;
    expect(defaultSettings().topText.text).toBe("ITEM-001");
    expect(defaultSettings().dividerLine.x).toBe(21);
  });
});

describe("normalizeSettings", () => {
  it("completes an empty record to the defaults", () => {
    expect(normalizeSettings({})).toEqual(defaultSettings());
  });

  it("merges sub-records one level deep over their defaults", () => {
    const result = normalizeSettings({ topText: { text: "A" }, dividerLine: { enabled: false } });
    expect(result.topText).toEqual({
      text: "A",
      fontFamily: "Arial",
      fontStyle: 1,
      fontSizePt: 15,
      x: 18,
      y: 18,
    });
    expect(result.dividerLine).toEqual({ enabled: false, x: 21, y: 212, width: 653, thickness: 3 });
    expect(result.bottomText).toEqual(defaultSettings().bottomText);
  });

  it.each([[""], [0], [false], [null], ["hello"], [42], [true], [[1, 2]]])(
    "uses the default sub-record whole for %j",
    (value) => {
      const result = normalizeSettings({ bottomText: value, dividerLine: value });
      expect(result.bottomText).toEqual(defaultSettings().bottomText);
      expect(result.dividerLine).toEqual(defaultSettings().dividerLine);
    },
  );

  it("takes over fields of any kind and keeps extras, other records replacing whole", () => {
    const result = normalizeSettings({
      media: "ROLL_X",
      qrX: "12px",
      orientation: "landscape",
      extra: { nested: { deep: 1 } },
    });
    expect(result.media).toBe("ROLL_X");
    expect(findMediaProfile(result.media)).toBeUndefined();
    expect(result.qrX).toBe("12px");
    expect(result.orientation).toBe("landscape");
    expect(result.extra).toEqual({ nested: { deep: 1 } });
  });

  it("shares nothing with its argument", () => {
    const partial = { topText: { text: "A" }, extra: { a: 1 } };
    const result = normalizeSettings(partial);
    (result.extra as { a: number }).a = 2;
    result.topText.text = "B";
    expect(partial).toEqual({ topText: { text: "A" }, extra: { a: 1 } });
  });

  it("never lets a __proto__ entry reach a prototype", () => {
    const partial = JSON.parse(
      '{"__proto__": {"polluted": 1}, "topText": {"__proto__": {"x": 5}}}',
    );
    const result = normalizeSettings(partial);
    expect(Object.getPrototypeOf(result)).toBe(Object.prototype);
    expect(Object.getPrototypeOf(result.topText)).toBe(Object.prototype);
    expect(result.topText.x).toBe(18);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });
});

describe("cloneSettings", () => {
  it("copies deeply, extras included", () => {
    const source = normalizeSettings({ extra: { a: 1 } });
    const copy = cloneSettings(source);
    expect(copy).toEqual(source);
    copy.topText.x = 99;
    (copy.extra as { a: number }).a = 2;
    expect(source.topText.x).toBe(18);
    expect(source.extra).toEqual({ a: 1 });
  });

  it("gives what a JSON round trip gives, for values JSON drops or converts too", () => {
    const source = {
      ...normalizeSettings({}),
      notANumber: NaN,
      gone: undefined,
      list: [1, undefined, Infinity],
      when: new Date(0),
      ["__proto__"]: "own",
    } as unknown as LabelSettings;
    Object.defineProperty(source, "__proto__", { value: { x: 1 }, enumerable: true });
    const copy = cloneSettings(source);
    expect(JSON.stringify(copy)).toBe(JSON.stringify(source));
    expect(copy).toEqual(JSON.parse(JSON.stringify(source)));
    expect(Object.getPrototypeOf(copy)).toBe(Object.prototype);
  });
});

describe("prepareLabel", () => {
  it("prefixes the texts and makes the QR text the prefixed bottom text", () => {
    const settings = { ...defaultSettings(), qrText: "stale", extra: 7 };
    const prepared = prepareLabel(settings);
    expect(prepared.topText.text).toBe("ITEM-001");
    expect(prepared.bottomText.text).toBe("PN-TBIN A1");
    expect(prepared.qrText).toBe("PN-TBIN A1");
    expect(prepared.extra).toBe(7);
    expect(settings.qrText).toBe("stale");
    expect(settings.bottomText.text).toBe("BIN A1");
  });

  it("prefixes a second time when applied to its own result", () => {
    const twice = prepareLabel(prepareLabel({ ...defaultSettings(), topPrefix: "T-" }));
    expect(twice.topText.text).toBe("T-T-ITEM-001");
    expect(twice.bottomText.text).toBe("PN-TPN-TBIN A1");
  });

  it("counts missing or empty prefixes and texts as empty", () => {
    const settings = normalizeSettings({ bottomPrefix: "", topText: { text: "" } });
    delete (settings as Record<string, unknown>).topPrefix;
    const prepared = prepareLabel(settings);
    expect(prepared.topText.text).toBe("");
    expect(prepared.bottomText.text).toBe("BIN A1");
    expect(prepared.qrText).toBe("BIN A1");
  });
});

describe("sameValue", () => {
  it.each([
    [
      "equal records in another key order",
      { a: 1, b: { c: [1, "x"] } },
      { b: { c: [1, "x"] }, a: 1 },
      true,
    ],
    ["NaN and NaN", { n: NaN }, { n: NaN }, true],
    ["a number and its text", { n: 1 }, { n: "1" }, false],
    ["0 and -0", [0], [-0], false],
    ["null and NaN, alike in JSON", { n: null }, { n: NaN }, false],
    ["a key more on one side", { a: 1 }, { a: 1, b: 2 }, false],
    ["an inherited key", { constructor: 1 }, { other: 1 }, false],
    ["a key on one side only, undefined on the other", { a: undefined }, { b: undefined }, false],
    ["a list and a record with its indices", [1], { 0: 1 }, false],
    ["lists of another length", [1, 2], [1], false],
  ])("%s", (_case, a, b, same) => {
    expect(sameValue(a, b)).toBe(same);
    expect(sameValue(b, a)).toBe(same);
  });
});
