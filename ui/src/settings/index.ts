export * from "./types";
export * from "./field-value";
export * from "./defaults";
export * from "./colours";
export * from "./record";
export * from "./batch";
export * from "./properties";
export * from "./persistence";
