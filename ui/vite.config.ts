import { defineConfig } from "vite";
import preact from "@preact/preset-vite";

// The host embeds exactly three files under fixed names, so the bundle must
// come out as one document, one script chunk and one stylesheet.
export const SCRIPT_ASSET = "assets/index-D4C5p3Xr.js";
export const STYLE_ASSET = "assets/index-0bPErWA9.css";

export default defineConfig({
  plugins: [preact()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: false,
    cssCodeSplit: false,
    assetsInlineLimit: 100000000,
    rollupOptions: {
      output: {
        entryFileNames: SCRIPT_ASSET,
        chunkFileNames: SCRIPT_ASSET,
        assetFileNames: STYLE_ASSET,
        inlineDynamicImports: true,
      },
    },
  },
});
