/** A value as text: undefined and null are the empty text, anything else its `String` form. */
export const textOf = (v: unknown): string => (v === undefined || v === null ? '' : String(v));
