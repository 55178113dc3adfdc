// ESLint for the TypeScript and JavaScript outside ui/ (the end-to-end tests, the benchmarks, the
// scripts, the host's page script), with the interface's rules; ui/ has its own config.
import globals from "globals";
import ui from "./ui/eslint.config.js";

export default [
  { ignores: ["ui/**", "build/**"] },
  ...ui,
  { files: ["tests/e2e/**", "bench/**", "scripts/**"], languageOptions: { globals: globals.node } },
  // The benchmarks' pages, and the scripts that benchmarks and the host put into pages.
  { files: ["bench/**", "host/**"], languageOptions: { globals: globals.browser } },
];
