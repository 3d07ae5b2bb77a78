"""Random but valid programs over arithmetic, texts and tables, drawn from a seed.

Each program prints what it computed. `numeric_program(seed, way)` writes one program in one of three ways that must
print the same: `fast` as it stands, `timed` with a limit on each statement (the rounds of a loop then run line by
line), and `plain` with an empty substitution behind each line of a loop body (each then reads as text) and, in the
tables, behind each statement, with a word for conditions to replace (each condition is then compiled in full).
`table_program(seed, way)` does the same for a table that is written, read, searched, rewritten, sorted and indexed.
"""
import random
import re

WAYS = ("fast", "timed", "plain")

NUMBERS = ["n0", "n1", "n2", "n3", "n4", "n5"]
TEXTS = ["t0", "t1", "t2"]
FLAGS = ["f0", "f1"]
WORDS = ["αβγ€", "Žluťoučký", "kůň", "ÚPĚL", "ďábelské", "ódy", "abc", "ABC", "x", "Čáp", "řeka", "chata", "  pad  ", ""]


def _literal(rng):
    """A number literal: whole, with places, large, small, negative."""
    kind = rng.randrange(12) % 8
    if kind == 0:
        value = str(rng.randint(0, 9))
    elif kind == 1:
        value = str(rng.randint(10, 99999))
    elif kind == 2:
        value = f"{rng.randint(0, 999)}.{rng.randint(0, 99):02d}"
    elif kind == 3:
        value = f"{rng.randint(0, 99)}.{rng.randint(0, 999):03d}"
    elif kind == 4:
        value = str(rng.randint(10**9, 10**17))
    elif kind == 5:
        value = f"0.{rng.randint(1, 99999):05d}"
    elif kind == 6:
        value = f"{rng.randint(1, 9)}.5"
    else:
        value = str(rng.randint(2, 9))
    return value


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def operand(self, depth):
        rng = self.rng
        pick = rng.randrange(13 if depth < 2 else 6)
        if pick < 3:
            return rng.choice(NUMBERS + ["k"])
        if pick < 5:
            return _literal(rng) if rng.random() < 0.95 else rng.choice(["0", "(k-k)", "0.00"])
        if pick == 5:
            return "-" + rng.choice(NUMBERS)
        if pick == 6:
            return f"({self.number(depth + 1)})"
        if pick == 7:
            function = rng.choice(["abs", "sgn"])
            return f"{function}({self.number(depth + 1)})"
        if pick == 8:
            function = rng.choice(["dc", "zb"])
            divisor = rng.choice([str(rng.randint(1, 9)), rng.choice(NUMBERS), "0", "k-k"])
            return f"{function}({rng.choice(NUMBERS + ['k'])},{divisor})"
        if pick == 10:
            # It assigns a variable as it computes.
            return f"dv({rng.choice(NUMBERS)},{rng.randint(2, 9)},{rng.choice(NUMBERS)})"
        if pick == 11:
            return f"{{{self.condition()}?{self.operand(depth + 1)}:{self.operand(depth + 1)}}}"
        if pick == 12:
            return rng.choice([f"pow({rng.choice(NUMBERS)},2)", f"cf({rng.choice(NUMBERS)},2,1)",
                               f"and({rng.choice(NUMBERS)},{rng.randint(1, 255)})",
                               f"xor({rng.choice(NUMBERS)},{rng.randint(1, 255)})"])
        text = rng.choice(TEXTS)
        # A text operand lies ready as a variable or a literal, or is built, as a joined one is.
        other = rng.choice([f"\"{rng.choice(WORDS)}\"", rng.choice(TEXTS), f"{rng.choice(TEXTS)}+\"a\""])
        function = rng.choice(["t0", "t1", "t2", "t3", "t4", "t5", "t0r", "t1r", "t3r", "t4r", "e0", "e1", "e2", "e3"])
        return rng.choice([f"strl({text})", f"t1({text},\"a\")", f"t0({text},\"Č\")", f"e0({text},\"kůň\")",
                           f"numb({text})", f"txnb(\"{rng.randint(0, 999)},{rng.randint(0, 99)}\")",
                           f"{function}({text},{other})", f"strl({other})"])

    def number(self, depth=0):
        rng = self.rng
        parts = [self.operand(depth)]
        for _ in range(rng.randrange(3 if depth < 2 else 1)):
            parts.append(rng.choice(["+", "-", "*", "/", "+", "-"]))
            parts.append(self.operand(depth))
        return "".join(parts)

    def condition(self):
        rng = self.rng
        left = rng.choice(NUMBERS + ["k", f"abs({rng.choice(NUMBERS + ['-5', '2.50'])})"])
        operator = rng.choice(["==", "!=", "<", "<=", ">", ">=", "gt", "lt"])
        right = rng.choice([_literal(rng), rng.choice(NUMBERS), str(rng.randint(0, 12))])
        if rng.random() < 0.1:
            # A function of texts, on a name that may not be there.
            text = rng.choice(TEXTS + ["nowhere"] if rng.random() < 0.1 else TEXTS)
            function = rng.choice(["t0", "t1", "t3", "t4r", "e0", "e2", "strl"])
            left = f"strl({text})" if function == "strl" else f"{function}({text},\"{rng.choice(WORDS)[:2]}\")"
        test = f"{left} {operator} {right}" if rng.random() < 0.8 else f"{right} {operator} {left}"
        if rng.random() < 0.3:
            other = rng.choice(NUMBERS)
            test = f"{test} {rng.choice(['&&', '||'])} {other} {rng.choice(['<', '>', '!='])} {_literal(rng)}"
        if rng.random() < 0.15:
            test = f"{rng.choice(TEXTS)} ~= \"{rng.choice(WORDS)}\""
        if rng.random() < 0.15:
            other = rng.choice(TEXTS + [f"\"{rng.choice(WORDS)}\""])
            test = f"{rng.choice(TEXTS)} {rng.choice(['==', '<>', '!=', '<', '>=', '~='])} {other}"
            if rng.random() < 0.3:
                test = f"!({test})"
        return test

    def text_piece(self):
        rng = self.rng
        text = rng.choice(TEXTS)
        word = rng.choice(WORDS)
        pick = rng.randrange(14)
        forms = [
            lambda: f"up({text})",
            lambda: f"lo({text})",
            lambda: f"uplo({text})",
            lambda: f"cu({text},{rng.randint(1, 5)},{rng.randint(0, 6)})",
            lambda: f"{text}[{rng.randint(1, 4)}:{rng.randint(1, 8)}]",
            lambda: f"\"{word}'{rng.choice(NUMBERS)}'\"",
            lambda: f"\"<'{text}[1:3]'>\"",
            lambda: f"rp({text},\"{rng.choice('aáeoč ')}\",\"{rng.choice(['', '-', 'ŘŘ'])}\",{rng.randint(1, 3)})",
            lambda: f"pa({text},\"{rng.choice('aáeo ')}\",\"{rng.choice('aáeo ')}\",1)",
            lambda: f"\"'{rng.choice(NUMBERS)}%z{rng.randint(3, 12)}'\"",
            lambda: rng.choice([f"\"'{rng.choice(NUMBERS)}%z{{k}}'\"", f"\"<'{text}%r{{k}}'>\"",
                                f"\"<'{text}[k:{rng.randint(1, 9)}]'>\"", f"\"'k+{rng.randint(0, 99)}'\"",
                                f"\"'{rng.choice(NUMBERS)}*k-{rng.choice(NUMBERS)}'\"", f"\"<'{text}[2:4]%x6'>\""]),
            lambda: f"up(\"{word}\")",
            lambda: f"lo({text}+\"{word}\")",
            lambda: f"\"{word}\"",
        ]
        return forms[pick]()

    def text(self):
        rng = self.rng
        pieces = [self.text_piece() for _ in range(rng.randint(1, 3))]
        joined = pieces[0]
        for piece in pieces[1:]:
            joined += rng.choice(["+", "|"]) + piece
        # Keeps texts from growing round after round.
        return f"cu({joined},1,{rng.randint(8, 40)})"

    def assignment(self):
        rng = self.rng
        if rng.random() < 0.2:
            return f"{rng.choice(TEXTS)}:={self.text()}"
        target = rng.choice(NUMBERS)
        operator = rng.choice(["=", "=", "=", "+=", "-=", "*=", "/="])
        value = self.number() if operator == "=" else self.operand(1)
        places = f"[{rng.randint(0, 4)}]" if rng.random() < 0.1 else ""
        return f"{target}{operator}{places}{value}"

    def head(self):
        """The head of a one-line condition of any kind; now and then one whose test is an error."""
        rng = self.rng
        pick = rng.randrange(40)
        if pick < 18:
            return f".if({self.condition()})"
        if pick < 20:
            return f".ifnth({self.condition()})"
        if pick < 24:
            return f".ifnot({self.condition()})"
        if pick < 31:
            return f"{rng.choice(['.ift', '.iff'])} {rng.choice(FLAGS)}"
        if pick < 38:
            return f"{rng.choice(['.ifdf', '.ifndf'])} {rng.choice(NUMBERS + FLAGS + ['nowhere'])}"
        return f"{rng.choice(['.ift', '.iff'])} {rng.choice(['n0', 'nowhere', 't1'])}"

    def small_assignment(self):
        """One that the steps most often make themselves."""
        rng = self.rng
        target = rng.choice(NUMBERS)
        return rng.choice([f"{target}+={rng.randint(1, 9)}", f"{target}={rng.choice(NUMBERS)}+{_literal(rng)}",
                           f"{target}-={rng.choice(NUMBERS + ['k'])}", f"{target}-={_literal(rng)}",
                           f"{target}={_literal(rng)}+{_literal(rng)}{rng.choice('*/')}{rng.choice(NUMBERS)}",
                           f"{target}={_literal(rng)}+{rng.choice(NUMBERS)}*{rng.choice(NUMBERS)}-{_literal(rng)}",
                           self.assignment(), self.cut(), f".inc {target}",
                           f".dec {target}", f".inc {target} {_literal(rng)}", f".dec {rng.choice(TEXTS)}",
                           f"{rng.choice(TEXTS)}:=\"{rng.choice(WORDS)}\"", f"{rng.choice(TEXTS)}:={rng.choice(TEXTS)}"])

    def cut(self):
        """A part of a literal or of a text, by places computed in any way: whole, with places, out of range."""
        rng = self.rng
        places = ["k", "zb(k,5)+1", "k-3", "0", "-1", "2.5", "2.0", "n1", "n2*2", "9", "99999999999", "1", "n1/(k-k)"]
        source = rng.choice([f"\"{rng.choice(WORDS)}\"", f"\"{rng.choice(WORDS)}{rng.choice(WORDS)}\""] + TEXTS)
        return f"{rng.choice(TEXTS)}:=cu({source},{rng.choice(places)},{rng.choice(places)})"

    def chain(self):
        """Conditions behind ".else", with or without a last ".else"."""
        rng = self.rng
        line = f"{self.head()} {self.small_assignment()}"
        for _ in range(rng.randint(1, 3)):
            line += f" .else {self.head()} {self.small_assignment()}"
        return line + (f" .else {self.small_assignment()}" if rng.random() < 0.6 else "")

    def body_line(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.2:
            return f".if({self.condition()}) {self.assignment()}"
        if pick < 0.3:
            return f"{self.head()} {self.small_assignment()}"
        if pick < 0.34:
            return self.chain()
        if pick < 0.36:
            return f"{rng.choice(['.sett', '.setf'])} {rng.choice(FLAGS)}"
        if pick < 0.4:
            return f"{rng.choice(['.inc', '.dec'])} {rng.choice(NUMBERS)}"
        if pick < 0.24:
            return f".if({self.condition()}) .continue"
        if pick < 0.26:
            return f".if(k > {rng.randint(3, 20)}) .break"
        return self.assignment()

    def numeric_section(self, number, way, layout=None):
        rng = self.rng
        lines = [f".onerr failed{number}", f".ver {rng.choice([3, 3, 3, 1, 2])}"]
        lines.append(rng.choice([".enable round", ".disable round", ".enable round"]))
        lines.append(f".defn {rng.choice([0, 0, 0, 1, 2, 4])}")
        if rng.random() < 0.2:
            lines.append(".enable leernum")
        else:
            lines.append(".disable leernum")
        for name in NUMBERS:
            sign = "-" if rng.random() < 0.3 else ""
            lines.append(f"{name}={sign}{_literal(rng)}")
        for name in TEXTS:
            lines.append(f"{name}:=\"{rng.choice(WORDS)} {rng.choice(WORDS)}\"")
        lines += [".sett f0", ".setf f1"]
        rounds = rng.randint(1, 40)
        body = [self.body_line() for _ in range(rng.randint(1, 8))]
        # A statement in the body makes the steps leave and come back.
        if rng.random() < 0.25:
            body.insert(rng.randrange(len(body) + 1), f";r'k' '{rng.choice(NUMBERS)}'")
        lines.append("k=0")
        if layout:
            lines += layout.loop(number, rounds, ["k+=1", *body], way)
        else:
            lines.append(f".do(k < {rounds})")
            lines.append("k+=1")
            for line in body:
                lines.append(line + "'z'" if way == "plain" and not line.startswith(";") else line)
            lines.append(".end_do")
        shown = " ".join(f"'{name}'" for name in NUMBERS + ["k"])
        texts = " ".join(f"<'{name}'>" for name in TEXTS)
        lines.append(f";{number} {shown} {texts}")
        lines.append(f".goto over{number}")
        lines.append(f".failed{number}:")
        lines.append(f";{number} error '$filerr' on '$poc1' {shown}")
        lines.append(f".over{number}:")
        return lines


# The head of a one-line condition and its statement.
HEAD = re.compile(r"^(\.if(?:not)?\(.*?\)|\.if(?:t|f|df|ndf) \w+) (.*)$")


class Layout:
    """The lines of a loop written as people write them: indented, apart, joined by ";", its conditions as blocks,
    with ".else" or in braces, a procedure called, or the loop itself made of ".goto". Drawn from a generator of its
    own, so that the same seed gives the same statements in every layout."""

    def __init__(self, seed):
        self.rng = random.Random(f"layout {seed}")
        # Apart, so that the other layouts stay those of the same seed.
        self.repeats = random.Random(f"repeated line {seed}")

    def statement_lines(self, line, indent):
        """One line of the body in some other form, as several lines."""
        rng = self.rng
        found = HEAD.match(line)
        if found and " .else " not in line:
            head, branch = found.group(1), found.group(2)
            pick = rng.randrange(11)
            if pick == 0:
                return [indent + head, indent + ".begin", indent + "  " + branch, indent + ".end"]
            if pick == 1:
                return [indent + head, indent + ".begin", indent + "  " + branch, indent + ".else",
                        indent + "  e+=1", indent + ".end"]
            if pick == 2:
                return [f"{indent}{head} {branch} .else e+=1"]
            if pick == 3:
                return [f"{indent}{head} {{{branch}}}"]
            if pick == 4:
                return [f"{indent}{head} {{{branch}}} .else {{e+=2}}"]
            if pick == 5:
                return [f"{indent}{head} {{", f"{indent}  {branch}", f"{indent}}}"]
            if pick == 7:
                # A chain of braces within braces on the line.
                first, second = self.condition_head(), self.condition_head()
                return [f"{indent}{first} {{e+=1}} .else {{{second} {{e+=2}} .else {{{head} {{{branch}}} "
                        f".else {{e+=3}}}}}}"]
            if pick == 8:
                return [f"{indent}{self.condition_head()} {{e+=1}} .else {head} {{{branch}}}"]
            if pick == 10:
                return [f"{indent}{self.condition_head()} {{e+=6}} .else {branch}"]
            if pick == 9:
                # A one-line condition with ".else" inside braces, and braces inside the branch behind ".else".
                return [f"{indent}{self.condition_head()} {{{head} {branch} .else e+=4}} .else "
                        f"{{{self.condition_head()} {{e+=5}}}}"]
            return [indent + line]
        return [indent + line]

    def condition_head(self):
        rng = self.rng
        return rng.choice([f".if(k > {rng.randint(0, 30)})", f".if(k < {rng.randint(0, 30)})",
                           f".ifnot(k == {rng.randint(1, 20)})", f".ift {rng.choice(FLAGS)}",
                           f".iff {rng.choice(FLAGS)}", f".ifdf {rng.choice(NUMBERS + ['nowhere'])}"])

    def group(self, lines, indent, depth):
        """Lines within a branch in braces over lines or a block, which may hold further ones."""
        rng = self.rng
        head = self.condition_head()
        inner = self.body(lines, depth + 1)
        pick = rng.randrange(4)
        if pick == 0:
            return [f"{indent}{head} {{", *inner, f"{indent}}}"]
        if pick == 1:
            return [f"{indent}{head} {{", *inner, f"{indent}}} .else {{", f"{indent}  e+=3", f"{indent}}}"]
        if pick == 2:
            return [indent + head, indent + ".begin", *inner, indent + ".end"]
        return [indent + head, indent + ".begin", *inner, indent + ".else", indent + "  e+=5", indent + ".end"]

    def body(self, body, depth=0):
        rng = self.rng
        out = []
        index = 0
        while index < len(body):
            line = body[index]
            indent = rng.choice(["", "  ", "    ", "\t"])
            plain = not line.startswith((".", ";"))
            # The count that ends the loop stays outside them.
            if depth < 2 and (index > 0 or depth > 0) and rng.random() < 0.15:
                count = rng.randint(1, 3)
                out += self.group(body[index:index + count], indent, depth)
                index += count
            elif (plain and depth == 0 and index + 1 < len(body) and not body[index + 1].startswith((".", ";")) and
                  rng.random() < 0.3):
                # ";" right behind a statement ends it.
                out.append(indent + line + ";" + body[index + 1])
                index += 2
            else:
                out += self.statement_lines(line, indent)
                index += 1
            if rng.random() < 0.2:
                out.append("")
            if rng.random() < 0.15:
                out.append(f"{indent}.call bump(n{rng.randrange(len(NUMBERS))},k)")
            if rng.random() < 0.3:
                out.append(indent + self.call())
            if rng.random() < 0.1:
                out.append(indent + rng.choice([".gosub tally", ".gosub tally", ".gosub sour", ".gosub deep",
                                                ".gosub mark"]))
        return out

    def call(self):
        """A call of one of PROCEDURES, with names, values or nothing for its parameters, or within a condition."""
        rng = self.rng
        names = [f"n{rng.randrange(len(NUMBERS))}" for _ in range(3)]
        pick = rng.randrange(14)
        if pick == 13:
            return f".call nest({names[0]},{names[1]})"
        if pick == 8:
            return f"{names[0]}=zb({names[0]},100000)+{rng.choice(['half', 'odd', 'pick', 'same', 'tenth'])}({names[1]})"
        if pick == 9:
            return f".if(half({names[0]}+1) > {rng.randint(0, 300)}) {names[1]}=zb({names[1]},1000)+1"
        if pick == 10:
            return f"{names[0]}=zb({names[0]},100000)+same({rng.choice([names[1] + '*2', '7', names[2]])})"
        if pick == 11:
            return f".call scale({names[0]}+1,{rng.randint(0, 900)},{names[1]})"
        if pick == 12:
            return f".call spill({names[0]}*3,{names[1]})"
        if pick < 3:
            return f".call mix({names[0]},{names[1]},{names[2]})"
        if pick == 3:
            return f".if({names[0]} > {names[1]}) .call mix({names[1]},k,{names[2]})"
        if pick == 4:
            return f".call twice({rng.choice([names[0] + '+1', 'k', '2.5', names[1]])})"
        if pick == 5:
            return f".call cap({names[0]})"
        if pick == 6:
            return f".call late({names[0]},{names[1]})"
        return f".call risky({names[0]},{names[1]})"


    def loop(self, number, rounds, body, way):
        jumps = any(".break" in line or ".continue" in line for line in body)
        lines = self.body(body)
        if way == "plain":
            # A call read as text finds its procedure and its arguments anew each time.
            words = (".begin", ".end", ".else", "}")
            lines = [line + "'z'" if line.strip() and not line.strip().startswith(words) and
                     not line.lstrip().startswith(";") and not line.rstrip().endswith(("{", "}")) else line
                     for line in lines]
        jumping = not jumps and self.rng.random() < 0.3
        if not jumps and not any(line.startswith(";") for line in body) and self.repeats.random() < 0.3:
            # The body on the line that ".rep" repeats, its statements joined by ";": a condition takes the rest of
            # the line with it, so one stands last, if any.
            kept = [line for line in body if not line.startswith(".")] + [line for line in body if line[0] == "."][:1]
            return [f".rep(k < {rounds}) " + ";".join(kept) + ("'z'" if way == "plain" else "")]
        if jumping:
            return [f".again{number}:", *lines, f".if(k < {rounds}) .goto again{number}"]
        return [f".do(k < {rounds})", *lines, ".end_do"]


# Procedures that the layouts call. bump changes its first argument by its second, times the count of arguments. mix
# computes in places of its own in variables that it makes, within blocks, and calls bump. twice makes a variable of
# the name of one that its caller has, from that one. cap returns from within a block. late reads the caller's k, then
# one of its own where it has made one. risky takes its errors itself, and errs where its arguments are too far apart,
# telling where. The routines that `.gosub` runs work on the caller's variables: tally within a block, sour erring
# where n1 grows large, deep running tally and calling bump late in the loop, mark setting a text and testing it. The
# functions give the value of a variable that they make (half; odd, erring where its argument is large and taking the
# error; pick, returning within a block too) or of their parameter (same, which changes it, and the caller's variable
# with it where a name is passed), or of an expression (tenth). scale computes in variables that it makes, and in a block late in the loop, from
# values passed, into the caller's variable; spill does so from a variable made before it takes its errors itself, and
# errs where the value passed is large. nest calls inner with a value and a name of its caller's, and bump with a
# variable that it made; inner computes into a variable of its own, and errs where the value passed is large, taking
# the error itself and adding its number and line to its result.
PROCEDURES = [".nest:(a,b)", "g=zb(a,1000)+1", ".call inner(g*2,b)", ".call bump(g,b)", "b=zb(b,100000)+g", ".end_call",
              ".inner:(x,y)", "h=[2]x*0.5+1", ".if(h > 900) .onerr innerlost", ".if(h > 900) h=h+u", ".innerlost:",
              "y=zb(y,100000)+h+$filerr*1000+$poc1", ".end_call",
              ".bump:(v,w)", ".if(abs(v) > 1000) v=w .else v=v+w*$strlen", ".end_call",
              ".mix:(a,b,c)", "m=[2]zb(a,1000)*0.37+zb(b,100)", ".if(m > 100)", ".begin",
              "  .if(zb(k,4) == 0) r=0.2100 .else r=0.1500", ".else", "  r=0.1000", ".end", "t=[4]m*r/7",
              "c=[4]zb(c,100000)+t", "b=[2]zb(b,10000)+m", ".if(t > 50) .call bump(c,b)", ".end_call",
              ".twice:(x)", "e=zb(e,1000000)+zb(x,1000)*2", "x=zb(x,10000)*2", ".end_call",
              ".cap:(v)", ".if(v > 500)", ".begin", "  v=500", "  .return", ".end", "v=v+1", ".end_call",
              ".late:(a,b)", "b=zb(b,100000)+k", ".if(a > b) k=zb(a,1000)-zb(b,1000)", "b=zb(b,100000)+k",
              ".end_call",
              ".risky:(a,b)", ".onerr lost", "d=a-b", ".if(abs(d) > 1000) d=d+u", "a=[3]a+d/3", ".return",
              ".lost:", "e=e+1", ";lost '$filerr' on '$poc1'", ".end_call",
              ".tally:", "e=zb(e,100000)+k", ".if(k > 10)", ".begin", "  e=e+n0", ".end", ".return",
              ".sour:", "e=zb(e,100000)+1", ".if(abs(n1) > 5000) e=e+u", ".return",
              ".deep:", "e=zb(e,100000)+2", ".gosub tally", ".if(k > 20) .call bump(e,k)", ".return",
              ".mark:", "t2:=\"mark\"", ".if(t2 == t1) e=e+7 .else e=e+1", ".if(k > 30) t1:=t2", ".return",
              ".half:(x)", "hv=[2]zb(x,10000)/2", ".if(hv > 100) hv=hv-1", ".return(hv)", ".end_call",
              ".odd:(x)", ".onerr oddlost", "ov=zb(x,1000)+1", ".if(abs(x) > 4000) ov=ov+u", ".return(ov)",
              ".oddlost:", "ov=-1", ";odd lost '$filerr' on '$poc1'", ".return(ov)", ".end_call",
              ".pick:(x)", ".if(x > 0)", ".begin", "  pv=zb(x,100)", "  .return(pv)", ".end", "pv=k", ".return(pv)",
              ".end_call",
              ".same:(x)", "x=zb(x,1000)+1", ".return(x)", ".end_call",
              ".tenth:(x)", "tv=zb(x,100000)", ".return([2]tv/10+x*0)", ".end_call",
              ".scale:(a,b,out)", "s=zb(a,1000)*2", "q=s+b", ".if(q > 1500)", ".begin", "  q=q-s", ".end",
              "out=zb(out,10000)+q", ".end_call",
              ".spill:(a,out)", "w=zb(a,1000)+1", ".onerr spilled", ".if(w > 900) w=w+u", "out=zb(out,10000)+w",
              ".return", ".spilled:", "out=-1", ";spill lost '$filerr' on '$poc1'", ".end_call"]


def numeric_program(seed, way="fast", sections=12, shaped=False):
    """`shaped`: each loop in a layout of its own (Layout)."""
    generator = Generator(seed)
    layout = Layout(seed) if shaped else None
    lines = [".ver 3", ".enable substitution", 'z:=""', "e=0"] if shaped else [".ver 3", ".enable substitution", 'z:=""']
    # The same number of lines in every way, so that errors name the same line.
    lines.append("end 100000" if way == "timed" else "end 0")
    for number in range(sections):
        lines += generator.numeric_section(number, way, layout)
    if shaped:
        lines += [";e 'e'", "bye", *PROCEDURES]
    else:
        lines.append("bye")
    return "\n".join(lines) + "\n"


def shaped_program(seed, way="fast"):
    return numeric_program(seed, way, shaped=True)


FIELDS = """t
id dd 7
name re 12
amount dd 9 2
day nd 10
code cc 999
big dd 15 3
bal ds 7 2
$"""
ODD_VALUES = ["5", "-3", "7.5", "-0", "00012", "12.00", "999999999", "12345678901234567890", "0.001", "-4.99",
              "1.2.2000", "5,9", "10/20", "", "?", "6 || id == 9", "1e2", "8-", "123456789012.345", "-99999999999"]
NAMES = ["Novák", "NOVÁK", "Čapek", "Dvořák", "Šťastný", "Zeman", "ábel", "Adam", "chata", "Hora", "Říha", "Žák"]


class TableGenerator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.lines = []
        self.labels = 0

    def label(self, name):
        self.labels += 1
        return f"{name}{self.labels}"

    def emit(self, *lines):
        self.lines += lines

    def record_condition(self):
        rng = self.rng
        pick = rng.randrange(12)
        operator = rng.choice(["==", "!=", "<", "<=", ">", ">="])
        forms = [
            lambda: f"id {operator} {rng.randint(-5, 120)}",
            lambda: "id == 'k'",
            lambda: f"amount {operator} {rng.randint(0, 400)}.{rng.randint(0, 99):02d}",
            lambda: f"amount {operator} 'x'",
            lambda: f"day {operator} {rng.randint(1, 28)}.{rng.randint(1, 12)}.{rng.randint(1999, 2003)}",
            lambda: f"name \"{rng.choice(NAMES)[:rng.randint(1, 5)]}\"",
            lambda: f"name# \"{rng.choice(NAMES)[:rng.randint(1, 3)]}\"",
            lambda: f"id {rng.randint(1, 40)}/{rng.randint(30, 90)}",
            lambda: f"code {rng.randint(0, 9)},{rng.randint(10, 99)},{rng.randint(100, 500)}",
            lambda: f"big {operator} {rng.randint(-10**9, 10**9)}.{rng.randint(0, 999):03d}",
            lambda: "name == [who]",
            lambda: f"{self.record_condition()} {rng.choice(['&&', '||', '&', ''])} {self.record_condition()}",
        ]
        return forms[pick]()

    def fill(self, count):
        rng = self.rng
        step = rng.choice([7, 11, 13, 17, 1])
        modulus = rng.choice([97, 101, 89, count])
        self.emit("_openw r t", "i=0", f".do(i < {count})", "i+=1",
                  f"r.id=zb(i*{step},{modulus})+{rng.randint(-3, 3)}",
                  rng.choice([f"r.name:=\"{rng.choice(NAMES)}'i'\"", f"r.name:=up(\"{rng.choice(NAMES)}\")+\"'i%z3'\"",
                              f"r.name:={{zb(i,3)==0?\"{rng.choice(NAMES)}\":\"{rng.choice(NAMES)} {rng.choice(NAMES)}\"}}",
                              f"r.name:=lo(\"{rng.choice(NAMES)}\")"]),
                  f"r.amount=zb(i*{rng.randint(3, 97)},{rng.randint(50, 900)})+zb(i,100)/{rng.choice(['100', '7', '3.00'])}",
                  f"r.day=ad(1.1.{rng.randint(1999, 2002)},zb(i*{rng.randint(3, 37)},{rng.randint(30, 900)}))",
                  f"r.code=zb(i*{rng.randint(3, 37)},{rng.randint(10, 999)})",
                  f"r.big={rng.choice(['-', ''])}i*{rng.randint(1, 10**9)}.{rng.randint(0, 999):03d}",
                  f".if(zb(i,{rng.randint(2, 5)}) != 0) r.bal=zb(i*{rng.randint(3, 97)},200)-100.5",
                  "_write r 0", "_null r", ".end_do", "_close r")

    def summary(self, label):
        rng = self.rng
        # The sums do not depend on the order of the records; h and the initials do.
        self.emit("_openr r t", "count=$strlen", "i=0", "s1=0", "s2=0.00", "s3=0", "s4=0", "s5=0.000", "h=0",
                  'initials:=""', ".do(i < count)", "i+=1", "_read r i", "s1=s1+r.id", "s2+=r.amount",
                  "s3=s3+r.day-r.code+r.bal", f".if(r.amount > {rng.randint(0, 300)}) s4+=1", "s5=s5+r.big/1000",
                  "h=zb(h*31+r.id+r.code+zb(r.day,1000)+i,1000003)", "initials:=cu(initials|r.name[1:2],1,80)",
                  "ns:=r.name", ".end_do", f";{label} 'count' 's1' 's2' 's3' 's4' 's5' 'h' <'ns'> <'initials'>")
        first = rng.randint(1, 3)
        self.emit(f"_read r {first}", f";{label} rec {first} 'r.id' <'r.name'> 'r.amount' 'r.day%d10' 'r.code' 'r.big'",
                  "_close r")

    def searches(self, label, count):
        rng = self.rng
        self.emit("_openr r t")
        for _ in range(rng.randint(4, 10)):
            condition = self.record_condition()
            self.emit(f"k={rng.randint(-2, 100)}", f"x={rng.randint(0, 400)}.{rng.randint(0, 99):02d}",
                      f"who:=\"{rng.choice(NAMES)}{rng.randint(1, 30)}\"")
            verb = rng.choice(["_search r", "_search -r", "_search r ~", "_find r"])
            if verb == "_search r ~" and any(op in condition for op in ("<", ">", "!=", "-", "#")):
                verb = "_search r"
            self.emit(f"{verb} {condition}", f";{label} {verb} {condition}: '$eof' '$strlen' 'r.id' <'r.name'>")
        # Each value looked up in a loop, as programs do.
        looked = rng.choice(["id == 'k'", "id >= 'k'", "code == 'k'", "amount > 'k'", "day == ad(1.1.2000,'k')"])
        if "ad(" in looked:
            looked = "day >= 1.1.2000"
        self.emit("k=0", "n=0", "f=0", f".do(k < {rng.randint(5, 60)})", "k+=1", f"_search r {looked}",
                  ".iff $eof f+=1", ".iff $eof n=n+$strlen*k", ".end_do", f";{label} looked {looked}: 'f' 'n'")
        # The same by a variable in brackets, whose value the search takes as a key.
        self.emit("k=-3", "n=0", "f=0", ".do(k < 45)", "k+=1", "_search r id == [k]", ".iff $eof f+=1",
                  ".iff $eof n=n+$strlen*k", ".end_do", f";{label} looked by [k]: 'f' 'n'")
        # By ranges, and by values computed from the variable, which bound the key as well.
        self.emit("k=-3", "n=0", "f=0", ".do(k < 45)", "k+=1", "_search r id >= 'k' && id <= [k]+2",
                  ".iff $eof n=n+$strlen*k", "_search r id > [k]-1 && id != 'k' && id < 'k'+3", ".iff $eof f+=1",
                  "_search r id == [k]*2-7", ".iff $eof n=n+$strlen", ".end_do", f";{label} looked by ranges: 'f' 'n'")
        scan, scanned = self.label("scan"), self.label("scanned")
        self.emit("_rewind r", "n=0", "s=0", f".{scan}:", f"_find r {self.record_condition()}",
                  f".ift $eof .goto {scanned}", "n+=1", "s=s+$strlen", f".goto {scan}", f".{scanned}:",
                  f";{label} found 'n' 's'", "_close r")

    def odd_searches(self, label):
        """Values put into a condition by substitution that the field may not take, each search with its own handler."""
        rng = self.rng
        self.emit("_openr r t")
        # One field and operator, so that later values meet the condition as it was kept.
        field = rng.choice(["id", "amount", "day", "code", "big", "name"])
        operator = rng.choice(["==", ">=", "<", "!=", ""])
        for _ in range(rng.randint(3, 8)):
            value = rng.choice(ODD_VALUES)
            verb = rng.choice(["_search r", "_search -r", "_find r"])
            failed, over = self.label("odd"), self.label("even")
            self.emit(f"w:=\"{value}\"", f".onerr {failed}", f"{verb} {field} {operator} 'w'",
                      f";{label} {field} {operator} <'w'>: '$eof' '$strlen' 'r.id'", f".goto {over}", f".{failed}:",
                      f";{label} {field} {operator} <'w'>: error '$filerr'", f".{over}:")
        self.emit(".onerr failed", "_close r")

    def field_rounds(self, label, count):
        """A loop whose body computes with the fields of a record, of this table and of a copy of it."""
        rng = self.rng
        number = rng.randint(1, count)
        failed, over = self.label("fields"), self.label("done")
        recased = rng.choice(["up(r.name)", "lo(r.name)", "s.name", 'r.name[2:*]|"ž"'])
        copied = rng.choice(["r.name", 'up(r.name)+"ďáblík"', "\"k'k'\"+s.name", 'lo("ŘEKA")|s.name'])
        steps = [
            f"r.amount=r.amount+k*{rng.choice(['0.37', '1', '0.005', '12.5'])}",
            f"r.amount-={rng.choice(['k', '0.5', 'r.code/7'])}",
            f"r.big=r.big*{rng.choice(['3', '1.5', '-2', '0.001'])}-k",
            f"r.code=zb(r.code+k*{rng.randint(1, 99)},{rng.randint(2, 999)})",
            f"r.id=r.id+sgn(k-{rng.randint(1, 9)})",
            f"x=x+r.amount*{rng.choice(['k', '0.01', '3'])}",
            f"r.day=ad(r.day,{rng.randint(-40, 40)})",
            f".if(r.code > {rng.randint(0, 500)}) r.amount=r.amount/{rng.choice(['2', '3', '0.5'])}",
            f"s.amount=r.amount*{rng.choice(['2', '1.005', '-1'])}",
            "r.id=s.amount-r.id",
            f"r.name:={recased}",
            f"s.name:={copied}",
            f"r.name:=\"{rng.choice(NAMES)}'k'\"",
        ]
        body = [rng.choice(steps) for _ in range(rng.randint(2, 7))]
        shown = f"'r.id' 'r.amount' 'r.big' 'r.code' 'r.day%d10' <'r.name'> 's.amount' <'s.name'> 'x'"
        self.emit(".onerr " + failed, "_openw s (name(re:10),amount(dd:9:3)) u", "_write s 0", "_close s",
                  "_openrw s u", "_read s 1", "_openrw r t", f"_read r {number}", "x=0", "k=0",
                  f".do(k < {rng.randint(1, 40)})", "k+=1", *body, ".end_do", f";{label} {shown}",
                  f"_write r {number}", f".goto {over}", f".{failed}:",
                  f";{label} error '$filerr' on '$poc1' in 'k' {shown}", f".{over}:", ".onerr failed", "_close r",
                  "_close s")

    def append(self, label):
        """Records added behind those that a sort has put in order."""
        rng = self.rng
        self.emit("_openrw r t", "i=0", f".do(i < {rng.randint(1, 30)})", "i+=1", f"r.id=i*{rng.randint(1, 9)}-3",
                  f"r.name:=\"{rng.choice(NAMES)}\"", "r.amount=i*1.5", "r.code=i", "_write r 0", ".end_do", "_close r")
        self.summary(label)

    def update(self, label):
        rng = self.rng
        self.emit("_openrw r t", "count=$strlen", "i=0", f".do(i < count)", "i+=1", "_read r i",
                  f"r.amount=r.amount*{rng.choice(['2', '1.5', '0.37'])}-{rng.randint(0, 50)}",
                  f"r.code=zb(r.code+i,{rng.randint(10, 999)})",
                  rng.choice(["r.name:=up(r.name)", "r.name:=lo(r.name)", "r.name:=r.name[2:*]|\"ř\"",
                              "r.name:=\"'r.id'\"+r.name"]),
                  "_write r i", ".end_do", "_close r")
        self.summary(label)

    def sort(self, label):
        rng = self.rng
        keys = rng.choice(["id.", "name.", "amount-.", "day,id.", "code,name-.", "name,id.", "big.", "bal,id.",
                           "bal-,name.", "id-.", "big-,code.", "name-,day-."])
        self.emit(".enable quiet", "%tri", "t", keys, "%", ".disable quiet")
        self.summary(f"{label} {keys}")

    def index(self, label):
        rng = self.rng
        keys = rng.choice(["name.", "id.", "day,name.", "amount.", "bal.", "id-.", "big,name-.", "code-,bal."])
        self.emit(".enable quiet", "%ind", "t", "tx", keys, ".se()", "%", ".disable quiet")
        walk, walked = self.label("walk"), self.label("walked")
        self.emit("_openr r tx", "n=0", "s=0", f".{walk}:", "_read +r", f".ift $eof .goto {walked}", "n+=1",
                  "s=s+n*r.id", ".if(n < 4) ;" + label + " tree 'r.id' <'r.name'>", f".goto {walk}", f".{walked}:",
                  f";{label} tree {keys} 'n' 's'", "_close r")


def _plain_lines(lines):
    """Each statement and assignment with an empty substitution behind it, but for labels and the answers of utilities."""
    answering = False
    for line in lines:
        if line.startswith("%"):
            answering = line != "%"
            yield line
        elif answering or line.endswith(":") or line.startswith((".do", ".end_do", ".data", ".open", ".close")):
            yield line
        else:
            yield line + "'z'"


def table_program(seed, way="fast", records=None):
    """`records`: so many, in place of a number drawn from the seed."""
    generator = TableGenerator(seed)
    rng = generator.rng
    prelude = [".ver 3", ".enable substitution", 'z:=""', "end 100000" if way == "timed" else "end 0"]
    # A word to be replaced in conditions keeps them from being compiled once for all the numbers put into them.
    prelude += [".assign", "nowhere elsewhere", ".end_assign"] if way == "plain" else [".;", ".;", ".;"]
    generator.emit(".onerr failed", ".open t.rsd")
    generator.emit(*(f".data \"{line}\"" for line in FIELDS.split("\n")))
    generator.emit(".close", ".enable quiet", "%cpo", "t", "%", ".disable quiet")
    count = rng.choice([1, 5, 40, 120, 300, 1200])
    count = records or count
    generator.fill(count)
    generator.summary("written")
    generator.searches("unsorted", count)
    for step in range(rng.randint(2, 6)):
        pick = rng.randrange(6)
        if pick == 0:
            generator.odd_searches(f"odd{step}")
            generator.sort(f"sorted{step}")
            if rng.random() < 0.4:
                generator.emit(".enable binary_search")
            generator.searches(f"sorted{step}", count)
            if rng.random() < 0.5:
                generator.append(f"appended{step}")
                generator.searches(f"appended{step}", count)
            generator.emit(".disable binary_search")
        elif pick == 1:
            generator.update(f"updated{step}")
        elif pick == 2:
            generator.index(f"indexed{step}")
        elif pick == 3:
            generator.odd_searches(f"odd{step}")
        elif pick == 4:
            generator.field_rounds(f"fields{step}", count)
            generator.summary(f"fields{step}")
        else:
            generator.searches(f"again{step}", count)
    generator.emit("bye", ".failed:", ";error '$filerr' on '$poc1'", "bye")
    lines = _plain_lines(generator.lines) if way == "plain" else generator.lines
    return "\n".join([*prelude, *lines]) + "\n"
