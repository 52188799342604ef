#!/usr/bin/env python3
"""Module docstring
over two lines."""
from __future__ import annotations
import os.path as osp


@dataclass(frozen=True)
class Point:
    '''A point.'''
    x: float = 0.0
    y: float = 1e-3

    def scaled(self, factor: int = 0x10) -> Point:
        return Point(self.x * factor, self.y * 1_000)  # a comment


async def main(argv=None):
    name = f"value {1 + 2!r}" + r'\d+\.' + b"\x00bytes" + rb'raw\bytes'
    text = R"""raw docstring \n stays"""
    escaped = "say \"hi\"" 'and \'bye\''
    joined = "first \
second"
    unclosed = "runs to the end
    if name is not None and name in ('a', "b") or not lambda: True:
        await osp.exists(name); del text; nonlocal_ = 3.14j; return
    match = case = 0o17 + 0b101 + 0XFF
