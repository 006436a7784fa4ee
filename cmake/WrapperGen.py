#!/usr/bin/env python3
"""Generates the wrapper classes of the interface-pointer holder from an IDL file.

For every interface defined in the IDL (also inside a library block) it writes

    template <class Lower> class _<Name>PTR    the wrapper methods of the interface
    typedef _Intrf_Ptr<_<Name>PTR<void>, I> IPtr;   the one-level holder

into <base>_ptr.h, next to the widl header <base>.h that it includes. <Name> is the interface
name without a leading "_" and without a leading "I" before an upper-case letter
(_IComponent -> _ComponentPTR, IScaleStation -> _ScaleStationPTR, _Connection -> _ConnectionPTR).

A wrapper method has the name of the method in the widl header (get_X/put_X/putref_X for
properties) and calls it through the pointer of its holder level:
  * [in] interface arguments are one-level holders by value, BSTR _bstr_t, VARIANT _variant_t;
    everything else (numbers, GUIDs, [out] and [in, out] pointers) passes as declared;
  * an [out, retval] interface comes back as a holder that takes over the reference, BSTR as
    _bstr_t and VARIANT as _variant_t that take over the value; other retvals as they are;
    a method without a retval returns its success HRESULT;
  * a failed HRESULT raises _com_error through _com_issue_errorex with the IID of the interface
    that declares the method.
Methods inherited from interfaces of the project's IDLs (not IUnknown's or IDispatch's) are
offered too, called through the derived pointer with the declaring interface's IID.

Usage: WrapperGen.py FILE.idl -o OUT_ptr.h [-I DIR]... [--system DIR]...
                     [--rename INTERFACE=Name]... [--header widl_header.h]
Imports found under a --system directory (Wine's IDL files) are not read; of their interfaces
only IUnknown and IDispatch get holders, other system interfaces pass as raw pointers.
"""

import argparse
import os
import re
import sys

BUILTIN_HOLDERS = {"IUnknown": "_UnknownPTR", "IDispatch": "_DispatchPTR"}
ROOT_INTERFACES = set(BUILTIN_HOLDERS)

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t char32_t
class compl const constexpr const_cast continue decltype default delete do double dynamic_cast
else enum explicit export extern false float for friend goto if inline int long mutable namespace
new noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual
void volatile wchar_t while xor xor_eq
""".split())
# Names that the Windows headers define as macros; a parameter so named would vanish.
MACRO_NAMES = {"small", "near", "far", "interface", "IN", "OUT", "OPTIONAL", "DELETE", "ERROR",
               "TRUE", "FALSE", "VOID", "CONST", "pascal", "cdecl", "min", "max", "hyper"}
TYPE_WORDS = {"long", "short", "int", "char", "double", "float", "hyper", "unsigned", "signed",
              "small", "byte", "boolean", "void", "wchar_t", "__int64", "__int32", "int64",
              "int32", "const", "struct", "enum", "union"}
CALLING_CONVENTIONS = {"__stdcall", "STDMETHODCALLTYPE", "WINAPI", "__cdecl", "_stdcall"}
LOCALS = {"p_", "r_", "hr_"}
# Types whose default arguments need no cast.
PLAIN_NUMBERS = {"long", "short", "int", "char", "double", "float", "unsigned long", "unsigned short",
                 "unsigned int", "unsigned char", "LONG", "ULONG", "SHORT", "USHORT", "INT", "UINT",
                 "DWORD", "WORD", "BYTE", "DOUBLE", "FLOAT"}


class IdlError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Reading IDL

TOKEN_RE = re.compile(r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>L?"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*')
  | (?P<number>0[xX][0-9A-Fa-f]+[uUlL]*|\d+(?:\.\d*)?(?:[eE][-+]?\d+)?[uUlL]*)
  | (?P<ident>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>::|.)
""", re.VERBOSE | re.DOTALL)
# Preprocessor lines (#include, #define, #pragma ...), with their continuations.
PP_LINE_RE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.MULTILINE)


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

    def __repr__(self):
        return "%s:%r" % (self.kind, self.text)


def tokenize(text, path):
    # Blank preprocessor lines out, keeping the line count for messages.
    text = PP_LINE_RE.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    tokens, line, pos = [], 1, 0
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        if not m:
            raise IdlError("%s:%d: cannot read %r" % (path, line, text[pos:pos + 20]))
        kind = m.lastgroup
        if kind not in ("ws", "comment"):
            tokens.append(Token(kind, m.group(kind), line))
        line += text.count("\n", pos, m.end())
        pos = m.end()
    return tokens


class Param:
    def __init__(self, attrs, type_tokens, name):
        self.attrs = attrs
        self.type_tokens = type_tokens
        self.name = name

    @property
    def is_out(self):
        return "out" in self.attrs

    @property
    def is_in(self):
        return "in" in self.attrs or "out" not in self.attrs

    @property
    def is_retval(self):
        return "retval" in self.attrs


class Method:
    def __init__(self, attrs, ret_tokens, name, params, line):
        self.attrs, self.ret_tokens, self.name, self.params, self.line = attrs, ret_tokens, name, params, line

    @property
    def c_name(self):
        for attr, prefix in (("propget", "get_"), ("propput", "put_"), ("propputref", "putref_")):
            if attr in self.attrs:
                return prefix + self.name
        return self.name


class Interface:
    def __init__(self, name, base, attrs, methods, path, line):
        self.name, self.base, self.attrs, self.methods = name, base, attrs, methods
        self.path, self.line = path, line


class Parser:
    def __init__(self, tokens, path):
        self.t, self.i, self.path = tokens, 0, path
        self.interfaces = []
        self.imports = []

    # -- token helpers
    def peek(self, k=0):
        j = self.i + k
        return self.t[j] if j < len(self.t) else None

    def text(self, k=0):
        tok = self.peek(k)
        return tok.text if tok else None

    def next(self):
        tok = self.peek()
        if tok is None:
            raise IdlError("%s: unexpected end of file" % self.path)
        self.i += 1
        return tok

    def expect(self, text):
        tok = self.next()
        if tok.text != text:
            raise IdlError("%s:%d: expected %r, found %r" % (self.path, tok.line, text, tok.text))
        return tok

    def error(self, message):
        tok = self.peek() or (self.t[-1] if self.t else None)
        raise IdlError("%s:%d: %s" % (self.path, tok.line if tok else 0, message))

    def skip_balanced(self, open_text, close_text):
        """Skips from an opening token to its matching closing token, inclusive."""
        self.expect(open_text)
        depth = 1
        while depth:
            tok = self.next()
            if tok.text == open_text:
                depth += 1
            elif tok.text == close_text:
                depth -= 1

    def skip_statement(self):
        """Skips to the ';' that ends the statement, over nested braces and parentheses."""
        depth = 0
        while True:
            tok = self.next()
            if tok.text in ("{", "(", "["):
                depth += 1
            elif tok.text in ("}", ")", "]"):
                depth -= 1
            elif tok.text == ";" and depth <= 0:
                return

    # -- attributes: [name, name(args), ...] -> {name: args text or None}
    def attributes(self):
        attrs = {}
        if self.text() != "[":
            return attrs
        self.next()
        while True:
            tok = self.next()
            if tok.text == "]":
                return attrs
            if tok.text == ",":
                continue
            name = tok.text
            value = None
            if self.text() == "(":
                self.next()
                parts, depth = [], 1
                while True:
                    t = self.next()
                    if t.text == "(":
                        depth += 1
                    elif t.text == ")":
                        depth -= 1
                        if depth == 0:
                            break
                    parts.append(t.text)
                value = join_tokens(parts)
            attrs[name] = value

    # -- top level
    def parse(self):
        self.declarations(top=True)
        return self

    def declarations(self, top):
        while self.peek() is not None:
            if self.text() == "}":
                if top:
                    self.error("unbalanced '}'")
                return
            if self.text() == ";":
                self.next()
                continue
            attrs = self.attributes()
            word = self.text()
            if word == "import":
                self.next()
                while True:
                    tok = self.next()
                    if tok.kind == "string":
                        self.imports.append(unquote(tok.text))
                    elif tok.text == ";":
                        break
            elif word == "library":
                self.next()
                self.next()  # name
                self.expect("{")
                self.declarations(top=False)
                self.expect("}")
            elif word == "interface":
                self.interface(attrs)
            elif word in ("dispinterface", "coclass", "module"):
                self.next()
                self.next()
                if self.text() == "{":
                    self.skip_balanced("{", "}")
                if self.text() == ";":
                    self.next()
            elif word in ("cpp_quote", "importlib", "midl_pragma"):
                self.skip_statement_or_call()
            else:
                self.skip_statement()

    def skip_statement_or_call(self):
        self.next()
        if self.text() == "(":
            self.skip_balanced("(", ")")
        if self.text() == ";":
            self.next()

    def interface(self, attrs):
        line = self.expect("interface").line
        name = self.next().text
        if self.text() == ";":  # forward declaration
            self.next()
            return
        base = None
        if self.text() == ":":
            self.next()
            base = self.next().text
        self.expect("{")
        methods = []
        while self.text() != "}":
            if self.text() == ";":
                self.next()
                continue
            method = self.member()
            if method:
                methods.append(method)
        self.expect("}")
        if self.text() == ";":
            self.next()
        self.interfaces.append(Interface(name, base, attrs, methods, self.path, line))

    def member(self):
        """One declaration inside an interface: a method, or something skipped (typedef, const)."""
        attrs = self.attributes()
        line = self.peek().line
        if self.text() in ("typedef", "const", "cpp_quote", "enum", "struct", "union"):
            if self.text() == "cpp_quote":
                self.skip_statement_or_call()
            else:
                self.skip_statement()
            return None
        head = []
        while self.text() != "(":
            tok = self.next()
            if tok.text in (";", "{", "}"):
                raise IdlError("%s:%d: expected a method declaration" % (self.path, tok.line))
            head.append(tok)
        head = [t for t in head if t.text not in CALLING_CONVENTIONS]
        if len(head) < 2 or head[-1].kind != "ident":
            raise IdlError("%s:%d: cannot read the method declaration" % (self.path, line))
        name = head[-1].text
        ret_tokens = [t.text for t in head[:-1]]
        params = self.params()
        self.expect(";")
        return Method(attrs, ret_tokens, name, params, line)

    def params(self):
        self.expect("(")
        groups, current, depth = [], [], 0
        while True:
            tok = self.next()
            if tok.text in ("(", "["):
                depth += 1
            elif tok.text in (")", "]"):
                if tok.text == ")" and depth == 0:
                    if current:
                        groups.append(current)
                    break
                depth -= 1
            if tok.text == "," and depth == 0:
                groups.append(current)
                current = []
                continue
            current.append(tok)
        params = []
        for group in groups:
            sub = Parser(group, self.path)
            attrs = sub.attributes()
            rest = sub.t[sub.i:]
            texts = [t.text for t in rest]
            if texts == ["void"] and not attrs:
                continue
            # Array declarators ("long a[10]") pass as pointers.
            if "[" in texts:
                cut = texts.index("[")
                texts = texts[:cut] + ["*"]
                rest = rest[:cut]
            name = None
            last = rest[-1] if rest else None
            if (last is not None and last.kind == "ident" and len(rest) >= 2
                    and last.text not in TYPE_WORDS):
                prev = rest[-2]
                if prev.text not in ("struct", "enum", "union"):
                    name = last.text
                    if texts[-1] == name:
                        texts = texts[:-1]
                    else:  # "long a[10]": the name sits before the array's "*"
                        texts = texts[:-2] + ["*"]
            params.append(Param(attrs, normalize_type(texts), name))
        return params


def unquote(text):
    return text[1:-1] if len(text) >= 2 and text[0] == '"' else text


def join_tokens(parts):
    out = ""
    for p in parts:
        if out and re.match(r"[A-Za-z_0-9]", out[-1]) and re.match(r"[A-Za-z_0-9\"]", p):
            out += " "
        out += p
    return out


def normalize_type(texts):
    """Type tokens as the widl header spells them: SAFEARRAY(x) becomes SAFEARRAY *."""
    out, i = [], 0
    while i < len(texts):
        if texts[i] == "SAFEARRAY" and i + 1 < len(texts) and texts[i + 1] == "(":
            depth, j = 0, i + 1
            while j < len(texts):
                if texts[j] == "(":
                    depth += 1
                elif texts[j] == ")":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            out += ["SAFEARRAY", "*"]
            i = j + 1
            continue
        out.append(texts[i])
        i += 1
    return out


def type_text(tokens):
    text = ""
    for t in tokens:
        if t == "*":
            text += "*"
        else:
            if text and not text.endswith(" "):
                text += " "
            text += t
    return text


# ---------------------------------------------------------------------------------------------
# Reading an IDL file with its project imports

class Library:
    """Every interface that the IDL and its non-system imports define."""

    def __init__(self, include_dirs, system_dirs, renames):
        self.include_dirs = include_dirs
        self.system_dirs = [os.path.realpath(d) for d in system_dirs]
        self.renames = renames
        self.interfaces = {}   # name -> Interface
        self.files = {}        # path -> Parser
        self.project_imports = []

    def resolve(self, name, from_dir):
        for d in [from_dir] + self.include_dirs:
            path = os.path.join(d, name)
            if os.path.isfile(path):
                return os.path.realpath(path)
        return None

    def is_system(self, path):
        return path is None or any(path.startswith(d + os.sep) for d in self.system_dirs)

    def read(self, path):
        path = os.path.realpath(path)
        if path in self.files:
            return self.files[path]
        with open(path, encoding="utf-8", errors="replace") as f:
            parser = Parser(tokenize(f.read(), path), path).parse()
        self.files[path] = parser
        for iface in parser.interfaces:
            self.interfaces.setdefault(iface.name, iface)
        for name in parser.imports:
            imported = self.resolve(name, os.path.dirname(path))
            if imported is None:
                # Its interfaces would pass as raw pointers: say so rather than degrade quietly.
                print("WrapperGen: warning: %s: import %s not found" % (path, name), file=sys.stderr)
            elif not self.is_system(imported):
                self.read(imported)
        return parser

    def wrapper_name(self, iface_name):
        if iface_name in BUILTIN_HOLDERS:
            return BUILTIN_HOLDERS[iface_name]
        if iface_name in self.renames:
            return "_" + self.renames[iface_name] + "PTR"
        name = iface_name[1:] if iface_name.startswith("_") else iface_name
        if len(name) > 1 and name[0] == "I" and name[1].isupper():
            name = name[1:]
        return "_" + name + "PTR"

    def has_holder(self, iface_name):
        return iface_name in self.interfaces or iface_name in BUILTIN_HOLDERS

    def holder_type(self, iface_name):
        return "_Intrf_Ptr<::%s<void>, ::%s>" % (self.wrapper_name(iface_name), iface_name)

    def method_chain(self, iface):
        """The methods of iface in vtable order, each with its declaring interface; bases
        outside the project's IDLs (IUnknown, IDispatch, other system interfaces) add none."""
        chain, seen = [], set()
        current = iface
        while current is not None and current.name not in seen:
            seen.add(current.name)
            chain.append(current)
            base = current.base
            current = self.interfaces.get(base) if base and base not in ROOT_INTERFACES else None
        methods = []
        for declaring in reversed(chain):
            for m in declaring.methods:
                methods.append((declaring, m))
        # A name that a derived interface declares again hides the inherited one.
        last = {}
        for index, (_, m) in enumerate(methods):
            last[m.c_name] = index
        return [(d, m, place + 1) for place, (d, m) in enumerate(methods) if last[m.c_name] == place]


# ---------------------------------------------------------------------------------------------
# Writing the wrappers

class ParamPlan:
    def __init__(self, decl_type, name, call, default=None):
        self.decl_type, self.name, self.call, self.default = decl_type, name, call, default


def safe_name(name, index, taken, type_names):
    name = name or "arg%d" % (index + 1)
    while (name in CPP_KEYWORDS or name in MACRO_NAMES or name in LOCALS or name in taken
           or name in type_names):
        name += "_"
    taken.add(name)
    return name


def split_pointer(tokens):
    depth = 0
    base = list(tokens)
    while base and base[-1] == "*":
        base.pop()
        depth += 1
    core = [t for t in base if t != "const"]
    return core, depth


def cpp_string(idl_string):
    return "L" + idl_string if idl_string.startswith('"') else idl_string


def default_value(param, kind, decl_type):
    """A C++ default argument for [defaultvalue(x)] or [optional], or None."""
    value = param.attrs.get("defaultvalue")
    optional = "optional" in param.attrs
    if value is None:
        if not optional:
            return None
        if kind == "variant":
            return "_variant_t(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR)"
        if decl_type.endswith("*"):
            return "NULL"
        return None
    value = value.strip()
    is_number = re.fullmatch(r"-?\s*(0[xX][0-9A-Fa-f]+|\d+(\.\d*)?)[uUlL]*", value) is not None
    is_string = value.startswith('"')
    is_ident = re.fullmatch(r"[A-Za-z_][A-Za-z_0-9]*", value) is not None
    if kind == "bstr":
        return "_bstr_t(%s)" % cpp_string(value) if is_string else None
    if kind == "variant":
        if is_string:
            return "_variant_t(%s)" % cpp_string(value)
        if is_number and "." not in value:
            return "_variant_t(static_cast<long>(%s))" % value.replace(" ", "")
        if is_number:
            return "_variant_t(static_cast<double>(%s))" % value
        return None
    if kind == "holder":
        return "0" if value in ("0", "NULL") else None
    if is_number:
        value = value.replace(" ", "")
        return value if decl_type in PLAIN_NUMBERS else "static_cast<%s>(%s)" % (decl_type, value)
    if is_ident:
        return value
    if is_string and decl_type.endswith("*"):
        return cpp_string(value)
    return None


class Writer:
    def __init__(self, library):
        self.lib = library
        self.type_names = set(library.interfaces) | set(BUILTIN_HOLDERS)

    def classify(self, tokens):
        core, depth = split_pointer(tokens)
        if len(core) == 1:
            word = core[0]
            if word == "BSTR" and depth == 0:
                return "bstr", word
            if word == "VARIANT" and depth == 0:
                return "variant", word
            if depth == 1 and self.lib.has_holder(word):
                return "holder", word
        return "raw", None

    def qualified(self, tokens):
        """Interface names are spelt with '::' so that a method named like one cannot hide it."""
        out = []
        for t in tokens:
            out.append("::" + t if t in self.type_names else t)
        return type_text(out)

    def method(self, iface, declaring, method, place):
        lines = []
        taken = set()
        plans = []
        retval = None
        for index, p in enumerate(method.params):
            name = safe_name(p.name, index, taken, self.type_names)
            if p.is_retval:
                retval = (p, name)
                continue
            decl = self.qualified(p.type_tokens)
            if p.is_in and not p.is_out:
                kind, word = self.classify(p.type_tokens)
                if kind == "bstr":
                    plans.append(ParamPlan("_bstr_t", name, name, default_value(p, kind, "_bstr_t")))
                    continue
                if kind == "variant":
                    plans.append(ParamPlan("_variant_t", name, name, default_value(p, kind, "_variant_t")))
                    continue
                if kind == "holder":
                    plans.append(ParamPlan(self.lib.holder_type(word), name, name + ".GetInterfacePtr()",
                                           default_value(p, kind, decl)))
                    continue
            plans.append(ParamPlan(decl, name, name, default_value(p, "raw", decl)))
        # Defaults only on a trailing run of parameters.
        seen_required = False
        for plan in reversed(plans):
            if plan.default is None:
                seen_required = True
            elif seen_required:
                plan.default = None

        args = [pl.call for pl in plans]
        ret_cpp = "HRESULT"
        prologue, epilogue = [], None
        if retval is not None:
            p, name = retval
            args.insert(method.params.index(p), "&r_")
            core, depth = split_pointer(p.type_tokens)
            if depth < 1:
                raise IdlError("%s:%d: [out, retval] %s of %s is not a pointer"
                               % (iface.path, method.line, p.name, method.name))
            inner = p.type_tokens[:-1] if p.type_tokens[-1] == "*" else p.type_tokens
            kind, word = self.classify(inner)
            if kind == "bstr":
                ret_cpp = "_bstr_t"
                prologue.append("BSTR r_ = 0;")
                epilogue = "return _bstr_t(r_, false);"
            elif kind == "variant":
                ret_cpp = "_variant_t"
                prologue += ["VARIANT r_;", "VariantInit(&r_);"]
                epilogue = "return _variant_t(r_, false);"
            elif kind == "holder":
                ret_cpp = self.lib.holder_type(word)
                prologue.append("::%s* r_ = 0;" % word)
                epilogue = "return %s(r_, false);" % ret_cpp
            else:
                ret_cpp = self.qualified(inner)
                prologue.append("%s r_{};" % ret_cpp)
                epilogue = "return r_;"

        params_text = ", ".join(
            "%s %s%s" % (pl.decl_type, pl.name, " = " + pl.default if pl.default else "") for pl in plans)
        call = "p_->%s(%s)" % (method.c_name, ", ".join(args))
        check_ptr = "p_" if declaring is iface else "static_cast<::%s*>(p_)" % declaring.name
        returns_hresult = method.ret_tokens == ["HRESULT"]

        origin = "" if declaring is iface else " (%s)" % declaring.name
        lines.append("    // %d: %s%s" % (place, method.c_name, origin))
        if not returns_hresult:
            ret = self.qualified(method.ret_tokens)
            lines.append("    %s %s(%s)" % (ret, method.c_name, params_text))
            lines.append("    {")
            lines.append("        ::%s* p_ = _Intrf_Level(this);" % iface.name)
            lines.append("        %s%s;" % ("" if ret == "void" else "return ", call))
            lines.append("    }")
            return lines
        lines.append("    %s %s(%s)" % (ret_cpp, method.c_name, params_text))
        lines.append("    {")
        lines.append("        ::%s* p_ = _Intrf_Level(this);" % iface.name)
        for line in prologue:
            lines.append("        " + line)
        if epilogue:
            lines.append("        _Intrf_Check(%s, %s);" % (call, check_ptr))
            lines.append("        " + epilogue)
        else:
            lines.append("        HRESULT hr_ = %s;" % call)
            lines.append("        _Intrf_Check(hr_, %s);" % check_ptr)
            lines.append("        return hr_;")
        lines.append("    }")
        return lines

    def wrapper(self, iface):
        wname = self.lib.wrapper_name(iface.name)
        out = ["template <class Lower>",
               "class %s : public _Intrf_LowerWrapper<Lower> {" % wname,
               "public:",
               "    typedef ::%s Interface;" % iface.name]
        for declaring, method, place in self.lib.method_chain(iface):
            out.append("")
            out += self.method(iface, declaring, method, place)
        out.append("};")
        return out

    def header(self, idl_path, parser, widl_header):
        own = parser.interfaces
        names = {}
        for iface in self.lib.interfaces.values():
            wname = self.lib.wrapper_name(iface.name)
            if wname in names and names[wname] != iface.name:
                raise IdlError("%s and %s both make %s: give one a name with --rename"
                               % (names[wname], iface.name, wname))
            names[wname] = iface.name
        out = ["// Generated by cmake/WrapperGen.py from %s: do not edit." % os.path.basename(idl_path),
               "// Wrapper classes of the interface-pointer holder (see IntrfPtr.h) and one-level holders.",
               "#pragma once",
               "",
               '#include "IntrfPtr.h"',
               '#include "%s"' % widl_header]
        for name in parser.imports:
            imported = self.lib.resolve(name, os.path.dirname(os.path.realpath(idl_path)))
            if not self.lib.is_system(imported):
                ptr = os.path.splitext(os.path.basename(name))[0] + "_ptr.h"
                out += ['#if __has_include("%s")' % ptr, '#include "%s"' % ptr, "#endif"]
        # Every wrapper template named below, declared once so that the order does not matter.
        referenced = sorted(i for i in self.lib.interfaces if i not in BUILTIN_HOLDERS)
        out.append("")
        for name in referenced:
            out.append("template <class Lower> class %s;" % self.lib.wrapper_name(name))
        for iface in own:
            out.append("")
            out += self.wrapper(iface)
        out.append("")
        for iface in own:
            out.append("typedef %s %sPtr;" % (self.lib.holder_type(iface.name), iface.name))
        out.append("")
        return "\n".join(out)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("idl")
    ap.add_argument("-o", "--output", required=True)
    ap.add_argument("-I", dest="include", action="append", default=[])
    ap.add_argument("--system", action="append", default=[])
    ap.add_argument("--rename", action="append", default=[], help="INTERFACE=Name")
    ap.add_argument("--header", help="the widl header to include (default: <base>.h)")
    args = ap.parse_args(argv)
    renames = {}
    for r in args.rename:
        key, _, value = r.partition("=")
        renames[key] = value
    try:
        lib = Library(args.include, args.system, renames)
        parser = lib.read(args.idl)
        widl_header = args.header or os.path.splitext(os.path.basename(args.idl))[0] + ".h"
        text = Writer(lib).header(args.idl, parser, widl_header)
    except IdlError as e:
        print("WrapperGen: error: %s" % e, file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
