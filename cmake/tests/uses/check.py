#!/usr/bin/env python3
"""Which files scripts/build-cost counts as users of a header (the floor of
a header edit): each file beside this one against Deck.h, by the rules of
its --edits help. Fails naming every file judged otherwise."""
import importlib.machinery
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
loader = importlib.machinery.SourceFileLoader("build_cost", os.path.join(ROOT, "scripts", "build-cost"))
spec = importlib.util.spec_from_loader("build_cost", loader)
cost = importlib.util.module_from_spec(spec)
loader.exec_module(cost)

CASES = [
    # file, uses Deck.h, why
    ("NamesType.cpp", True, "names a struct the header defines"),
    ("NamesEnumerator.cpp", True, "names an enumerator of an unscoped enum"),
    ("NamesMacro.cpp", True, "names a macro the header defines"),
    ("NamesFunction.cpp", True, "calls a function the header declares"),
    ("NamesQualified.cpp", True, "names a struct of a namespace, qualified"),
    ("ScopedEnumerator.cpp", False, "an enum class's enumerator is no namespace name"),
    ("ForwardOnly.cpp", False, "declares the struct forward itself"),
    ("MemberSpelt.cpp", False, "reaches members after . and -> only"),
    ("CommentOnly.cpp", False, "names the header's names in a comment and a string only"),
    ("ForwardInHeader.cpp", False, "names a class the header only declares forward"),
    ("CarriedMember.cpp", True, "reads a member its own header declares with the header's type"),
    ("CarriedPlainMember.cpp", False, "reads only a member of a plain type"),
    ("CarriedNotIncluded.cpp", False, "a member of that spelling, the carrying header not included"),
]

uses = cost.TUses(HERE + os.sep)
header = os.path.join(HERE, "Deck.h")
wrong = [f"{name}: {'uses' if want else 'does not use'} the header ({why}), judged otherwise"
         for name, want, why in CASES if uses(os.path.join(HERE, name), header) != want]
print("\n".join(wrong) if wrong else f"{len(CASES)} files judged as the rules say")
sys.exit(1 if wrong else 0)
