// The two text rules of the workspace: how a number field's text is stored, and how a failure is
// shown in the status line.
import { describe, expect, test } from "vitest";
import { errorText } from "./errorText";
import { readNumberText } from "./numberText";

describe("number field text", () => {
  test.each([
    ["1.5", 1.5],
    ["  42 ", 42],
    ["-3", -3],
    [".5", 0.5],
    ["5.", 5],
    ["1e3", 1000],
    ["", 0],
    ["   ", 0],
    ["abc", 7],
    ["-", 7],
    ["1e400", 7],
    ["Infinity", 7],
    ["1,5", 7],
  ])("%j stores %j (fallback 7)", (text, stored) => {
    expect(readNumberText(text, 7)).toBe(stored);
  });
});

describe("error text", () => {
  test.each([
    [
      "a text, unchanged",
      "Could not connect to 127.0.0.1:9100: refused",
      "Could not connect to 127.0.0.1:9100: refused",
    ],
    ["an error's message", new TypeError("bad image"), "bad image"],
    ["an object's message", { message: "from host" }, "from host"],
    ["an empty message: the text form", { message: "" }, "[object Object]"],
    ["a number", 404, "404"],
    ["null", null, "null"],
  ])("%s", (_case, error, shown) => {
    expect(errorText(error)).toBe(shown);
  });
});
