// What the rest of the interface draws with; tests and benchmarks import the modules themselves.
export { rasterFits, renderLabel } from "./render-label";
export { canvasHeightDots, canvasWidthDots } from "./units";
