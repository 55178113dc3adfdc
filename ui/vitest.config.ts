import { defineConfig } from "vitest/config";
import preact from "@preact/preset-vite";
import { playwright } from "@vitest/browser-playwright";
import { scanQrWithZbar } from "./src/testing/zbar-command.ts";

// Chromium comes from Debian (/usr/bin/chromium); nothing is downloaded.
const chromiumPath = process.env.CHROMIUM_PATH ?? "/usr/bin/chromium";

export default defineConfig({
  plugins: [preact()],
  // Bundled before the first browser test, so that finding them later does not reload the page.
  optimizeDeps: { include: ["jsqr", "papaparse"] },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: "unit",
          environment: "node",
          // The host's page script is tested beside it, in host/platform/.
          include: ["**/*.test.ts", "**/*.test.tsx", "../host/platform/*.test.ts"],
          exclude: ["**/*.browser.test.*", "node_modules/**", "dist/**"],
        },
      },
      {
        extends: true,
        test: {
          name: "browser",
          include: ["**/*.browser.test.ts", "**/*.browser.test.tsx"],
          exclude: ["node_modules/**", "dist/**"],
          browser: {
            enabled: true,
            headless: true,
            commands: { scanQrWithZbar },
            screenshotFailures: false,
            provider: playwright({
              launchOptions: {
                executablePath: chromiumPath,
                args: [
                  "--no-sandbox",
                  "--disable-gpu",
                  "--disable-quic",
                  "--no-first-run",
                  "--disable-background-networking",
                  "--disable-component-update",
                  "--disable-sync",
                  "--font-render-hinting=none",
                ],
              },
            }),
            instances: [{ browser: "chromium" }],
          },
        },
      },
    ],
  },
});
