// What a recorded print shows: the printed dots (black and red) from the stream inspector, the dots
// that a 720-dot-wide preview should give on 62 mm continuous tape, and what ZBar reads in dots.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** The set dots of a P4 image, one "0"/"1" string per row. */
function pbmRows(path: string): string[] {
  const bytes = readFileSync(path);
  const header = bytes.toString("latin1").match(/^P4\s+(\d+)\s+(\d+)\s/);
  if (!header) throw new Error("not a P4 image");
  const [width, height] = [Number(header[1]), Number(header[2])];
  const rowBytes = Math.ceil(width / 8);
  const body = bytes.subarray(header[0].length);
  const rows: string[] = [];
  for (let y = 0; y < height; y += 1) {
    let row = "";
    for (let x = 0; x < width; x += 1) {
      row += (body[y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1 ? "1" : "0";
    }
    rows.push(row);
  }
  return rows;
}

/**
 * Decodes a recorded stream with ql-inspect into rows of one character per dot: "1" a black dot,
 * "2" a red one (the second plane of two-colour tape), "0" none.
 */
export function printedDots(inspect: string, stream: Buffer, dir: string, name: string) {
  const bin = join(dir, `${name}.bin`);
  writeFileSync(bin, stream);
  const pbm = join(dir, `${name}.pbm`);
  const redPbm = join(dir, `${name}-red.pbm`);
  execFileSync(inspect, [bin, "--pbm", pbm, "--red-pbm", redPbm]);
  const red = pbmRows(redPbm);
  return pbmRows(pbm).map((row, y) =>
    row.replace(/0/g, (dot, x: number) => (red[y][x] === "1" ? "2" : dot)),
  );
}

/**
 * The rows a preview prints on 62 mm tape: band columns 0..695 carry image columns
 * j * (w - 1) / 695 (the preview's own columns when it is 696 wide), read like the label from
 * dot 12 on; nothing outside the band is printed.
 */
export function expectedBandRows(preview: { width: number; height: number; dots: string }) {
  return expectedPrintedRows(preview, {
    continuous: true,
    printWidthDots: 696,
    leftOffsetDots: 12,
    rasterLines: preview.height,
    imageLines: preview.height,
    firstImageLine: 0,
  });
}

/** Where a roll's label lands on the 720-dot head, as the printer is told. */
export interface HeadBand {
  continuous: boolean;
  printWidthDots: number;
  leftOffsetDots: number;
  /** Lines sent, lines the image is scaled to, and the first of them (die-cut labels). */
  rasterLines: number;
  imageLines: number;
  firstImageLine: number;
}

/**
 * The reference conversion: the rows the inspector shows for a preview printed on `band`. Rows
 * and columns are picked, never averaged (image column floor(j × (w − 1) / (W − 1)) for band dot
 * j, image row floor(k × (h − 1) / (L − 1)) for image line k); continuous tape is sent mirrored
 * and the inspector turns it back.
 */
export function expectedPrintedRows(
  preview: { width: number; height: number; dots: string },
  band: HeadBand,
) {
  const { width: w, height: h } = preview;
  const { printWidthDots: W, imageLines: L, firstImageLine: first } = band;
  const rows: string[] = [];
  for (let i = 0; i < band.rasterLines; i += 1) {
    const row = new Array<string>(720).fill("0");
    const k = i - first;
    if (k >= 0 && k < L) {
      const source = h < 2 || L < 2 ? 0 : Math.min(Math.floor((k * (h - 1)) / (L - 1)), h - 1);
      for (let j = 0; j < W; j += 1) {
        const column = w < 2 || W < 2 ? 0 : Math.floor((j * (w - 1)) / (W - 1));
        const dot = preview.dots[source * w + column];
        if (dot === "0") continue;
        const sent = band.continuous ? band.leftOffsetDots + (W - 1 - j) : band.leftOffsetDots + j;
        row[band.continuous ? 719 - sent : sent] = dot;
      }
    }
    rows.push(row.join(""));
  }
  return rows;
}

/**
 * What zbarimg reads in rows of dots, given a white margin as the quiet zone: black dots are dark,
 * red ones blank tape, as a scanner's red light sees them.
 */
export function scanDots(rows: string[], dir: string, name: string): string {
  const margin = 60;
  const width = rows[0].length + 2 * margin;
  const height = rows.length + 2 * margin;
  const header = Buffer.from(`P5\n${width} ${height}\n255\n`, "latin1");
  const pixels = Buffer.alloc(width * height, 255);
  rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x += 1)
      if (row[x] === "1") pixels[(y + margin) * width + x + margin] = 0;
  });
  const pgm = join(dir, `${name}.pgm`);
  writeFileSync(pgm, Buffer.concat([header, pixels]));
  return execFileSync("zbarimg", ["--quiet", "--raw", pgm], { encoding: "utf8" }).trim();
}
