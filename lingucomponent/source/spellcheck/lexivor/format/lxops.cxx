/*
 * Prints bytecode as the listing declared in lxops.hxx by walking it with a program counter that
 * starts at 0 and moves past one opcode byte plus the operand size that the instruction table
 * gives for it. Operands are decoded according to their kind. A byte that is not an opcode becomes
 * a single ".byte" line and scanning resumes at the next byte. An instruction whose operands run
 * past the end turns the rest of the input into ".byte" lines.
 */
#include <lxformat/lxops.hxx>

#include <lxformat/lxfunctions.hxx>

#include <cstdio>

namespace lexivor {

namespace {

// Builds the value low byte first whatever the host's byte order, so bytes 1e 00 00 00 give 30;
// the caller must have checked that four bytes are readable.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void appendByte(std::string& out, std::size_t offset, unsigned char b) {
    char line[48];
    // 48 bytes hold the longest decimal size_t (20 digits) plus the 14 characters of fixed text,
    // two hex digits, newline and terminator.
    std::snprintf(line, sizeof line, "%zu: .byte 0x%02x\n", offset, unsigned(b));
    out += line;
}

} // namespace

std::string disassemble(const unsigned char* code, std::size_t size) {
    std::string out;
    std::size_t pc = 0;
    while (pc < size) {
        const std::optional<Op> op = opFromByte(code[pc]);
        if (!op) {
            appendByte(out, pc, code[pc]);
            ++pc;
            continue;
        }
        const OperandKind kind = opOperand(*op);
        const std::size_t n = operandSize(kind);
        // pc < size here, so the subtraction cannot wrap; it counts the bytes after the opcode,
        // e.g. size 6, pc 3 leaves 2, too few for a U32.
        if (size - pc - 1 < n) {
            for (; pc < size; ++pc) appendByte(out, pc, code[pc]);
            break;
        }
        out += std::to_string(pc);
        out += ": ";
        out += opName(*op);
        switch (kind) {
        case OperandKind::None:
            break;
        case OperandKind::U32:
            out += ' ';
            out += std::to_string(readU32(code + pc + 1));
            break;
        case OperandKind::I32:
            out += ' ';
            // The same four bytes reinterpreted, so ff ff ff ff prints as -1.
            out += std::to_string(static_cast<std::int32_t>(readU32(code + pc + 1)));
            break;
        case OperandKind::Call:
            out += ' ';
            // The function by name, so that a dump reads as the rule; an
            // unknown number as it is.
            if (const std::optional<HostFunction> f = hostFunctionFromByte(code[pc + 1]))
                out += hostFunctionName(*f);
            else
                out += std::to_string(code[pc + 1]);
            out += ' ';
            out += std::to_string(code[pc + 2]);
            break;
        }
        out += '\n';
        // Skips the opcode and its operands.
        pc += 1 + n;
    }
    return out;
}

} // namespace lexivor
