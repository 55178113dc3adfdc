// How a failure is shown in the status line, after the prefix of the action or of the settings
// file's load and save.
import { describe, expect, test } from "vitest";
import { errorText } from "./error-text";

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
    ["an error with an empty message: its name", new Error(""), "Error"],
    ["a message that is not text: the text form", { message: 5 }, "[object Object]"],
    ["an object without a text form of its own", Object.create(null), "[object Object]"],
    ["a number", 404, "404"],
    ["null", null, "null"],
    ["undefined", undefined, "undefined"],
  ])("%s", (_case, error, shown) => {
    expect(errorText(error)).toBe(shown);
  });
});
