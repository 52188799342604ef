#!/usr/bin/env node
'use strict';
import { readFile } from 'node:fs/promises';
export default class Counter extends Base {
  static #count = 0;
  async *items() { yield* this.list; }
  get value() { return this.#count ?? undefined; }
}
const hex = 0xFF, bin = 0b1010, oct = 0o17, big = 123n, sep = 1_000_000, f = 1.5e-3;
let s1 = "double \"quoted\"", s2 = 'single \'quoted\'', s3 = `template ${hex + 1} text`;
let multi = `first line
second line`;
let cont = "continued \
on the next line";
const re = /ab+c/gi; // a regular expression literal
for (const key of Object.keys(obj)) { if (key in other && typeof key !== 'symbol') delete obj[key]; }
/* block
   comment */ let after = null, instanceOf = true;
label: while (false) { break label; }
