#!/usr/bin/env python3
"""Writes decimals.tsv: JSON number texts and the exact decimal each stands for, written without an
exponent, as Python's decimal module (an independent implementation of decimal arithmetic) gives it.
Run from this folder: python3 make_decimals.py > decimals.tsv"""
import random
from decimal import Decimal, getcontext

getcontext().prec = 2000
getcontext().Emax = 999999
getcontext().Emin = -999999

rng = random.Random(20261215)
texts = ["0", "-0", "0.000", "0e99", "-0.0e-5", "2.0", "1.5e3", "1e22", "1E+22", "1e-7", "-12.500",
         "100", "1000000", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
         "18446744073709551615", "18446744073709551616", "-18446744073709551616",
         "123456789012345678901234567890", "0.10000000000000001", "1.2345678901234567890123e-5",
         "3.14159265358979323846264338327950288419716939937510", "1e308", "1.7976931348623157e308",
         "4.9e-324", "2.2250738585072014e-308", "0.1e-323", "1000000000000000000000e-21",
         "0.00000000000000000000000000000000000000000000000012345", "5e-324", "25e306"]
for _ in range(400):
    digits = str(rng.randrange(1, 10 ** rng.randrange(1, 45)))
    point = rng.randrange(len(digits) + 1)
    text = ("-" if rng.random() < 0.5 else "") + (digits[:point] or "0")
    if point < len(digits):
        text += "." + digits[point:] + "0" * rng.randrange(3)
    if rng.random() < 0.6:
        text += rng.choice("eE") + rng.choice(["", "+", "-"]) + str(rng.randrange(0, 60))
    if not text.lstrip("-").startswith("0") or text.lstrip("-").startswith("0.") or text.lstrip("-") == "0":
        texts.append(text)

for text in texts:
    d = Decimal(text)
    exact = "0" if d == 0 else format(d.normalize(), "f")
    print(f"{text}\t{exact}")
