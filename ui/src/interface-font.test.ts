import { describe, expect, test } from "vitest";
import { dataUrlBytes } from "./interface-font";

describe("dataUrlBytes", () => {
  test.each([
    ["data:font/woff2;base64,", []],
    ["data:font/woff2;base64,AA==", [0]],
    ["data:font/woff2;base64,d09GMgAB", [0x77, 0x4f, 0x46, 0x32, 0x00, 0x01]],
    ["data:application/octet-stream;base64,/+8A", [0xff, 0xef, 0x00]],
  ])("%s", (url, bytes) => {
    expect([...dataUrlBytes(url)]).toEqual(bytes);
  });
});
