// Calls hostBridge.invoke in the page and reports the settled promise.
import { type WebDriverSession } from "./webdriver";

export type Settled = { fulfilled: unknown } | { rejected: unknown };

/** args is written into the page as JSON; argsExpression, if given, is page code that builds it. */
export function invokeInPage(
  session: WebDriverSession,
  command: string,
  args: unknown,
  argsExpression?: string,
): Promise<Settled> {
  return session.executeAsync<Settled>(
    `const [command, json] = args;
     const callArgs = ${argsExpression ?? "JSON.parse(json)"};
     return window.hostBridge.invoke(command, callArgs).then(
       (value) => ({ fulfilled: value }),
       (error) => ({ rejected: error }));`,
    [command, JSON.stringify(args ?? null)],
  );
}
