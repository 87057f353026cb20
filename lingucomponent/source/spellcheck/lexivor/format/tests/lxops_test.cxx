/*
 * Checks the instruction table and the host-function table over all 256 byte values, and the
 * assembler and the disassembler against each other. Both directions are covered: text that
 * assembles to bytes that list back as the same program, and bytes that list back as text that
 * assembles to the same bytes. The error cases rely on assemble throwing std::invalid_argument
 * with messages that carry line numbers.
 */
#include <lxformat/lxops.hxx>

#include <lxformat/lxfunctions.hxx>

#include <lxformat/Assembler.hxx>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using lexivor::HostFunction;
using lexivor::Op;
using lexivor::OperandKind;
using lexivor::assemble;

// Bytes 0 to 35 must decode and 36 to 255 must not; every decoded opcode's name must lead back to
// the same opcode and have a meaning.
TEST(Instructions, EveryOpcodeHasOneNameAndItsOperand) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const auto op = lexivor::opFromByte(static_cast<unsigned char>(byte));
        ASSERT_EQ(op.has_value(), byte <= 35);
        if (!op) continue;
        EXPECT_EQ(lexivor::opFromName(lexivor::opName(*op)), op);
        EXPECT_FALSE(lexivor::opMeaning(*op).empty());
    }
    EXPECT_EQ(lexivor::opName(Op::Bool), "Bool");
    EXPECT_EQ(lexivor::opOperand(Op::Call), OperandKind::Call);
    EXPECT_EQ(lexivor::opOperand(Op::PushInteger), OperandKind::I32);
    EXPECT_EQ(lexivor::opOperand(Op::Search), OperandKind::U32);
    EXPECT_EQ(lexivor::opOperand(Op::Translate), OperandKind::None);
    // Name lookup is case-sensitive, so the lower-case spelling finds nothing.
    EXPECT_FALSE(lexivor::opFromName("return").has_value());
}

// Offsets add up as 1 + operand size: PushGroup 0–4, PushConstant 5–9, In 10, JumpIfFalse 11–15,
// PushNone 16, PushString 17–21, Call 22–24, PushInteger 25–29, so the label resolves to 30. The
// pool callback turns "unused" into 42, and host function 0 is listed as "option".
TEST(Instructions, AssembledCodeDisassemblesToTheSameProgram) {
    const auto code = assemble(R"(
        ; a typical condition
        PushGroup 1
        PushConstant 0
        In
        JumpIfFalse done
        PushNone
        PushString "unused"      ; resolved by the pool
        Call 0 2
        PushInteger -1
    done:
        Return
    )", [](std::string_view s) { return s == "unused" ? 42u : 0u; });
    EXPECT_EQ(lexivor::disassemble(code.data(), code.size()),
              "0: PushGroup 1\n"
              "5: PushConstant 0\n"
              "10: In\n"
              "11: JumpIfFalse 30\n"
              "16: PushNone\n"
              "17: PushString 42\n"
              "22: Call option 2\n"
              "25: PushInteger -1\n"
              "30: Return\n");
}

// 36 is no opcode, 0 is Return without operands, 0xff is no opcode, and 1 is PushString, which
// needs four operand bytes when only two remain, so 1, 7 and 0 each become a .byte line.
TEST(Instructions, DisassemblyShowsEveryByteOfMalformedCode) {
    const auto code = assemble(".byte 36 0 0xff\n.byte 1 7 0");
    EXPECT_EQ(lexivor::disassemble(code.data(), code.size()),
              "0: .byte 0x24\n"
              "1: Return\n"
              "2: .byte 0xff\n"
              "3: .byte 0x01\n"
              "4: .byte 0x07\n"
              "5: .byte 0x00\n");
}

TEST(Instructions, AssemblerRejectsBadText) {
    const std::pair<const char*, const char*> cases[] = {
        {"Push 1", "assemble: line 1: unknown mnemonic Push"},
        {"Return 1", "assemble: line 1: Return takes 0 operand(s)"},
        {"\nJump nowhere", "assemble: line 2: unknown label nowhere"},
        {"Call 256 0", "assemble: line 1: bad operand 256"},
        {"Call Spell 2", "assemble: line 1: bad operand Spell"},
        {"PushInteger 0x100000000", "assemble: line 1: bad operand 0x100000000"},
        {"PushConstant -1", "assemble: line 1: bad operand -1"},
        {"PushGroup \"x\"", "assemble: line 1: only PushString takes a string literal"},
        {"PushString \"x\"", "assemble: line 1: string literal without a string pool"},
        {"PushString \"x", "assemble: line 1: unterminated string literal"},
        {"a:\na:", "assemble: line 2: label a defined twice"},
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        // The inner handler checks the exact message and rethrows, so EXPECT_THROW still sees the
        // exception type; if assemble does not throw, EXPECT_THROW fails.
        EXPECT_THROW(
            {
                try {
                    assemble(source);
                } catch (const std::invalid_argument& e) {
                    EXPECT_EQ(std::string(e.what()), message);
                    throw;
                }
            },
            std::invalid_argument);
    }
}

// Numbers 0 to 11 must decode, each record's number must equal its byte, and names must lead back
// to the same function.
TEST(HostFunctions, EveryNumberHasOneNameAndItsArgumentCounts) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const auto f = lexivor::hostFunctionFromByte(static_cast<unsigned char>(byte));
        ASSERT_EQ(f.has_value(), byte <= 11);
        if (!f) continue;
        const lexivor::HostFunctionInfo& info = lexivor::hostFunctionInfo(*f);
        EXPECT_EQ(info.number, byte);
        EXPECT_EQ(lexivor::hostFunctionFromName(info.name), f);
        EXPECT_LE(info.minArgs, info.maxArgs);
        EXPECT_FALSE(info.meaning.empty());
    }
    // The numbers are the format: packages compiled earlier call them by number.
    const std::pair<const char*, unsigned> numbers[] = {
        {"option", 0},      {"spell", 1},      {"morph", 2},       {"morph_last", 3},
        {"stem", 4},        {"generate", 5},   {"suggest", 6},     {"word_after", 7},
        {"word_before", 8}, {"calc", 9},       {"measurement", 10}, {"suggest_foreign", 11},
    };
    for (const auto& [name, number] : numbers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lexivor::hostFunctionFromName(name), static_cast<HostFunction>(number));
    }
    // Host-function names are case-sensitive too, and a name outside the table finds nothing.
    EXPECT_FALSE(lexivor::hostFunctionFromName("Spell").has_value());
    EXPECT_FALSE(lexivor::hostFunctionFromName("numbertext").has_value());
}

TEST(HostFunctions, CallsAssembleByNameOrNumberAndDisassembleByName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Call spell 2", "0: Call spell 2\n"},
        {"Call 1 2", "0: Call spell 2\n"},
        {"Call suggest_foreign 2", "0: Call suggest_foreign 2\n"},
        {"Call 9 3", "0: Call calc 3\n"},
        // Numbers that name no function stay numbers both ways.
        {"Call 12 1", "0: Call 12 1\n"},
        {"Call 255 0", "0: Call 255 0\n"},
    };
    for (const auto& [source, text] : cases) {
        SCOPED_TRACE(source);
        const auto code = assemble(source);
        EXPECT_EQ(lexivor::disassemble(code.data(), code.size()), text);
        // text + 3 skips the "0: " offset prefix, so the listing line must assemble back to the
        // identical bytes.
        EXPECT_EQ(assemble(text + 3), code);
    }
}

} // namespace
