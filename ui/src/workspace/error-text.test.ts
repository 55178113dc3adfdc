// How a failure is shown in the status line.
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
    ["a number", 404, "404"],
    ["null", null, "null"],
  ])("%s", (_case, error, shown) => {
    expect(errorText(error)).toBe(shown);
  });
});
