import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { DEFAULT_FILE_LINES } from "../testing/default-settings-file";
import { defaultSettings, normalizeSettings, parseSettings, serializeSettings } from "./index";

const DEFAULT_FILE = DEFAULT_FILE_LINES.map((line) => line + "\n").join("");

describe("serializeSettings", () => {
  it("writes the default file", () => {
    expect(serializeSettings(defaultSettings())).toBe(DEFAULT_FILE);
  });

  it("reads the default file back to the defaults", () => {
    expect(normalizeSettings(parseSettings(DEFAULT_FILE))).toEqual(defaultSettings());
  });

  it.each([
    [0.000001, "0.000001"],
    [1e-7, "1e-7"],
    [1e21, "1e+21"],
    [123456789012345680000, "123456789012345680000"],
    [-0, "0"],
    [-2.5, "-2.5"],
    [0.1 + 0.2, "0.30000000000000004"],
  ])("writes the number %j as %j", (value, text) => {
    expect(serializeSettings({ n: value })).toBe(`n=${text}\n`);
  });

  it("sorts by UTF-16 code units, escapes in order, writes null as empty", () => {
    const text = serializeSettings({
      b: "x\\n\r\ny",
      B: null,
      "a.b": true,
      a: { c: "=#  " },
      "\u{1F600}": 1,
      "\uFFFF": 2,
    });
    expect(text).toBe("B=\na.b=true\na.c==#  \nb=x\\\\n\\r\\ny\n\u{1F600}=1\n\uFFFF=2\n");
  });

  it("writes sub-records nested deeper under their whole dotted keys", () => {
    const file = "x.a.b=1\nx.a.c=two\nx.d=true\n";
    expect(serializeSettings(parseSettings(file))).toBe(file);
  });

  it("writes a single line feed for an empty record", () => {
    expect(serializeSettings({})).toBe("\n");
  });
});

describe("parseSettings", () => {
  it.each<[string, string, Record<string, unknown>]>([
    ["CR LF line ends", "qrX=5\r\nmedia=M\r\n", { qrX: 5, media: "M" }],
    ["a byte-order mark", "\uFEFFqrX=5\n", { qrX: 5 }],
    ["a CR inside a line stays", "extra=a\rb\n", { extra: "a\rb" }],
    ["= inside a value", "printerIp=a=b=c", { printerIp: "a=b=c" }],
    ["spaces around =", "qrX = 5", { "qrX ": 5 }],
    ["space before true", "qrEnabled= true", { qrEnabled: " true" }],
    ["leading whitespace line with true", "  qrEnabled=true  ", { qrEnabled: true }],
    ["capital TRUE", "qrEnabled=TRUE", { qrEnabled: "TRUE" }],
    [
      "digits under text keys",
      "bottomPrefix=123\ntopText.text=0x10",
      {
        bottomPrefix: "123",
        topText: { text: "0x10" },
      },
    ],
    ["digits under an extra key", "lot=123", { lot: 123 }],
    [
      "engine number syntax",
      "a=0x10\nb=0O17\nc=0b11\nd=.5\ne=5.\nf=-2.5E-3\ng=1e3\nh= 12",
      {
        a: 16,
        b: 15,
        c: 3,
        d: 0.5,
        e: 5,
        f: -0.0025,
        g: 1000,
        h: 12,
      },
    ],
    [
      "not numbers stay text",
      "a=1,5\nb=12px\nc=Infinity\nd=1e999\ne=-0x10\nf=0x\ng=1_0",
      {
        a: "1,5",
        b: "12px",
        c: "Infinity",
        d: "1e999",
        e: "-0x10",
        f: "0x",
        g: "1_0",
      },
    ],
    ["empty and blank values stay text", "qrX=\nqrY=\\r \\n", { qrX: "", qrY: "\r \n" }],
    ["later line wins", "qrX=1\nqrX=2", { qrX: 2 }],
    ["Unicode whitespace around a line", "\u3000\u2028qrY=1\u00a0\v\f\u2029", { qrY: 1 }],
    [
      "comments, blanks and lines without =",
      "# qrX=9\n\n \t\nnonsense\n  #media=Z\nqrY=1",
      {
        qrY: 1,
      },
    ],
    ["unescaping", "printerIp=a\\\\b\\nc\\rd\\te\\", { printerIp: "a\\b\nc\rdte\\" }],
    [
      "keys nest to any depth",
      "a.b.c=1\na.b.d=x\na.e=true",
      { a: { b: { c: 1, d: "x" }, e: true } },
    ],
  ])("%s", (_name, text, expected) => {
    expect(parseSettings(text)).toEqual(expected);
  });

  it("keeps both a plain value and a dotted key that meet, whatever their order", () => {
    const plainFirst = parseSettings("printerPort=9100\nprinterPort.x=5\nprinterPort.y.z=6");
    expect(plainFirst).toEqual({ printerPort: 9100, "printerPort.x": 5, "printerPort.y.z": 6 });
    const dottedFirst = parseSettings("printerPort.x=5\nprinterPort.y.z=6\nprinterPort=9100");
    expect(dottedFirst).toEqual(plainFirst);
    expect(parseSettings(serializeSettings(plainFirst))).toEqual(plainFirst);
    // A later line for the same dotted key still wins.
    expect(parseSettings("a=1\na.b=2\na.b=3")).toEqual({ a: 1, "a.b": 3 });
  });

  it("lets a later dotted line for a sub-record field win over a plain value under its name", () => {
    const settings = normalizeSettings(parseSettings("topText=oops\ntopText.x=5"));
    expect(settings.topText.x).toBe(18);
    const reread = normalizeSettings(parseSettings(serializeSettings(settings)));
    expect(reread.topText).toEqual({ ...defaultSettings().topText, x: 5 });
  });

  it("never lets a key reach an object prototype", () => {
    const parsed = parseSettings(
      "__proto__.polluted=1\nconstructor.prototype.polluted=2\na.__proto__.polluted=3\nconstructor=4\ntoString.x=5",
    );
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(Object.prototype.hasOwnProperty.call(Object.prototype, "polluted")).toBe(false);
    // "constructor" and "toString" are ordinary own entries; the plain value keeps its name.
    expect(parsed).toEqual({
      constructor: 4,
      "constructor.prototype.polluted": 2,
      toString: { x: 5 },
    });
    expect(Object.getPrototypeOf(parsed)).toBe(Object.prototype);
  });
});

describe("round trip", () => {
  // Trailing whitespace of a text is lost by the line trim; CR and LF survive, being escaped.
  const trailingTrimmed = (text: string) => text.replace(/[^\S\r\n]+$/u, "");
  const piece = fc.constantFrom(
    "\\",
    "\r",
    "\n",
    "=",
    "#",
    " ",
    "\t",
    "é",
    "漢",
    "\u{1F600}",
    "a",
    "0",
    "x",
  );
  const text = fc
    .array(fc.oneof(piece, fc.string({ maxLength: 3 })), { maxLength: 12 })
    .map((p) => p.join(""));
  const number = fc.oneof(
    fc.double({ noNaN: true, noDefaultInfinity: true }),
    fc.integer(),
    fc.constantFrom(-0, 1e-7, 1e21, 5e-324, Number.MAX_VALUE, 0.1),
  );

  const reserved = new Set([...Object.keys(defaultSettings()), "orientation"]);
  const extras = fc.dictionary(
    fc.stringMatching(/^[a-zA-Z][a-zA-Z0-9_-]{0,6}$/).filter((key) => !reserved.has(key)),
    fc.oneof(number, fc.boolean()),
    { maxKeys: 4 },
  );

  it("gives back texts, numbers and booleans where the format promises it", () => {
    fc.assert(
      fc.property(
        fc.record({ ip: text, top: text, rows: text, port: number, x: number, cut: fc.boolean() }),
        extras,
        ({ ip, top, rows, port, x, cut }, extra) => {
          const record = normalizeSettings({
            ...extra,
            printerIp: ip,
            topText: { text: top, x },
            batchTopRows: rows,
            printerPort: port,
            dividerLine: { enabled: cut },
          });
          const back = normalizeSettings(parseSettings(serializeSettings(record)));
          const zeroed = (value: unknown) => (value === 0 ? 0 : value);
          expect(back).toEqual({
            ...record,
            ...Object.fromEntries(Object.entries(extra).map(([k, v]) => [k, zeroed(v)])),
            printerIp: trailingTrimmed(ip),
            batchTopRows: trailingTrimmed(rows),
            topText: { ...record.topText, text: trailingTrimmed(top), x: zeroed(x) },
            printerPort: zeroed(port),
          });
          expect(Object.is(back.printerPort, -0)).toBe(false);
        },
      ),
      { numRuns: 300 },
    );
  });
});
