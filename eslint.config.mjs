// ESLint for the end-to-end tests and the benchmarks (tests/e2e, bench), with
// the interface's rules; ui/ is linted with its own config from inside ui/.
import globals from "globals";
import ui from "./ui/eslint.config.js";

export default [
  { ignores: ["ui/**", "build/**"] },
  ...ui,
  { files: ["tests/e2e/**", "bench/**"], languageOptions: { globals: globals.node } },
  // The benchmarks' pages, and the scripts that benchmarks put into them.
  { files: ["bench/**"], languageOptions: { globals: globals.browser } },
];
