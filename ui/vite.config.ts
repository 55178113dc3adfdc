import { defineConfig } from "vite";
import preact from "@preact/preset-vite";
import assetNames from "./asset-names.json" with { type: "json" };

// The host embeds exactly three files under fixed names (asset-names.json,
// which the host's build reads too), so the bundle must come out as one
// document, one script chunk and one stylesheet.
const SCRIPT_ASSET = assetNames.script;
const STYLE_ASSET = assetNames.style;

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
