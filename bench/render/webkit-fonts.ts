// What the first use of a font size costs in the real program's web view (WebKitGTK), for
// several ways of naming the font, against a size already in use. WebKit's clock has a coarse
// resolution, so each figure is the mean over ten sizes measured back to back.
// From the repository root, with a built lindra:
//   LINDRA_BIN=build/<dir>/lindra npx vite-node bench/render/webkit-fonts.ts
import { startLindra } from "../../tests/e2e/rig/lindra";

const lindra = await startLindra();
try {
  // The sizes that fitting the default label's headline and top text may try (17 to 5 pt), a
  // moment after start-up: these are what the first edits that shrink a text meet.
  await new Promise((r) => setTimeout(r, 1500));
  const fitting = await lindra.session.execute<number>(
    `const ctx = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
     const t = performance.now();
     for (const px of [71, 67, 63, 58, 54, 50, 46, 42, 38, 33, 29, 25, 21]) {
       ctx.font = "normal 700 " + px + "px Arial, Arial, sans-serif";
       ctx.measureText("Mg PN-TBIN A1 ITEM-001");
     }
     return (performance.now() - t) / 13;`,
  );
  console.log(`Default label's fitting sizes 1.5 s after start: ${fitting.toFixed(2)} ms per size`);
  const rows = await lindra.session.executeAsync<[string, number, number][]>(
    `const ctx = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
     const families = [
       ["normal 700 {px}px Arial, Arial, sans-serif"],
       ["normal 400 {px}px Arial, Arial, sans-serif"],
       ["normal 700 {px}px Arial"],
       ['normal 700 {px}px "Liberation Sans"'],
       ["normal 700 {px}px sans-serif"],
     ];
     const text = "PN-TBIN A1 ITEM-001 32mm end mill cutter Wolfram";
     const use = (font) => { ctx.font = font; ctx.measureText("Mg"); ctx.measureText(text); };
     const out = [];
     let px = 20;
     for (const [pattern] of families) {
       const sizes = Array.from({ length: 10 }, () => pattern.replace("{px}", px++));
       let t = performance.now();
       for (const font of sizes) use(font);
       const fresh = (performance.now() - t) / sizes.length;
       t = performance.now();
       for (let i = 0; i < 10; i++) for (const font of sizes) use(font);
       const known = (performance.now() - t) / (10 * sizes.length);
       out.push([pattern.replace("{px}", "N"), fresh, known]);
     }
     return out;`,
  );
  console.log("Setting a font and measuring two texts in the web view (mean per size, ms):");
  console.table(
    rows.map(([font, fresh, known]) => ({
      font,
      "new size": fresh.toFixed(2),
      "size in use": known.toFixed(3),
    })),
  );
} finally {
  await lindra.stop();
}
