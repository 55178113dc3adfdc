// The interface font in a real browser: ready at once, and the face the page sets its text in.
import latin from "@fontsource-variable/inter/files/inter-latin-wght-normal.woff2?inline";
import { expect, test } from "vitest";
import { addInterfaceFont, dataUrlBytes, INTERFACE_FONT_FAMILY } from "./interface-font";

const width = (font: string, text: string) => {
  const ctx = document.createElement("canvas").getContext("2d")!;
  ctx.font = font;
  return ctx.measureText(text).width;
};

test("the font is loaded the moment it is added, before any layout asks for it", () => {
  addInterfaceFont();
  const faces = [...document.fonts].filter((face) => face.family === INTERFACE_FONT_FAMILY);
  expect(faces.map((face) => face.status)).toEqual(["loaded"]);
  expect(document.fonts.check(`800 24px ${INTERFACE_FONT_FAMILY}`, "Label workspace")).toBe(true);
});

test("the page's text is set in the program's own Inter at every weight, not a system font", () => {
  addInterfaceFont();
  const copy = new FontFace("Inter copy", dataUrlBytes(latin), { weight: "100 900" });
  document.fonts.add(copy);
  const text = "Label workspace: 2.40 x 1.00 in, Größe Ø5 – Fach…";
  for (const weight of [400, 500, 600, 700, 800]) {
    expect(width(`${weight} 14px ${INTERFACE_FONT_FAMILY}`, text)).toBe(
      width(`${weight} 14px "Inter copy"`, text),
    );
  }
  expect(width(`800 14px ${INTERFACE_FONT_FAMILY}`, text)).toBeGreaterThan(
    width(`400 14px ${INTERFACE_FONT_FAMILY}`, text),
  );
});
