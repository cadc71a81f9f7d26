// The run-time library over DOS handles: text and binary streams (CR LF
// both ways, 1Ah as the end of a text file), bounded fgets and fprintf,
// positions, update streams, and the handle functions.

#include <cstdio>

#include "dos_test_support.h"
#include "platform/crt.h"
#include "platform/crt_state.h"

namespace {

using kvtest::DosTest;

TEST_F(DosTest, TextStreamsWriteCrLfAndBinaryStreamsWriteBytes) {
  crt::Stream* text = crt::fopen("TEXT.TXT", "w");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(crt::fputs("line1\nline2\n", text), 0);
  // The result is the character passed in, although a text stream writes two bytes for it.
  EXPECT_EQ(crt::fputc('\n', text), '\n');
  EXPECT_EQ(crt::fclose(text), 0);
  EXPECT_EQ(drive_c.read("TEXT.TXT"), "line1\r\nline2\r\n\r\n");
  crt::Stream* binary = crt::fopen("BIN.DAT", "wb");
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(crt::fwrite("a\nb", 1, 3, binary), 3u);
  crt::fclose(binary);
  EXPECT_EQ(drive_c.read("BIN.DAT"), "a\nb");
}

TEST_F(DosTest, TextStreamsReadCrLfAsNewLineAndStopAtCtrlZ) {
  drive_c.write("in.txt", "a\r\nb\rc\r\n\x1A" "after");
  crt::Stream* in = crt::fopen("IN.TXT", "rt");
  ASSERT_NE(in, nullptr);
  std::string all;
  // The result is kept in an int so that EOF differs from every byte value.
  for (int c; (c = crt::fgetc(in)) != EOF;) all += static_cast<char>(c);
  EXPECT_EQ(all, "a\nb\rc\n");  // a lone CR stays
  EXPECT_EQ(crt::feof(in), 1);
  EXPECT_EQ(crt::fgetc(in), EOF);  // 1Ah stays the end
  crt::fclose(in);
  in = crt::fopen("IN.TXT", "rb");
  std::string raw(32, '\0');
  raw.resize(crt::fread(raw.data(), 1, raw.size(), in));
  EXPECT_EQ(raw, "a\r\nb\rc\r\n\x1A" "after");
  crt::fclose(in);
}

TEST_F(DosTest, ACrLfPairSplitByTheReadAheadIsStillOneNewLine) {
  // One byte less than the buffer puts the CR in its last place and the LF at the start of the
  // next fill.
  std::string content(crt::Stream::kBufferSize - 1, 'x');
  content += "\r\nend";
  drive_c.write("split.txt", content);
  crt::Stream* in = crt::fopen("SPLIT.TXT", "r");
  std::string all;
  for (int c; (c = crt::fgetc(in)) != EOF;) all += static_cast<char>(c);
  EXPECT_EQ(all, std::string(crt::Stream::kBufferSize - 1, 'x') + "\nend");
  crt::fclose(in);
}

TEST_F(DosTest, FgetsNeverWritesPastItsBuffer) {
  drive_c.write("long.txt", "abcdefgh\r\nxy");
  crt::Stream* in = crt::fopen("LONG.TXT", "r");
  // The array is longer than the span handed over, so a write past the fifth byte would change a
  // '#'.
  std::array<char, 8> memory;
  memory.fill('#');
  // Five bytes hold four characters and the closing zero. The long line therefore comes back as
  // abcd, efgh and a newline alone.
  std::span<char> buffer(memory.data(), 5);
  ASSERT_NE(crt::fgets(buffer, in), nullptr);
  EXPECT_STREQ(memory.data(), "abcd");
  EXPECT_EQ(memory[5], '#');
  ASSERT_NE(crt::fgets(buffer, in), nullptr);
  EXPECT_STREQ(memory.data(), "efgh");
  ASSERT_NE(crt::fgets(buffer, in), nullptr);
  EXPECT_STREQ(memory.data(), "\n");
  ASSERT_NE(crt::fgets(buffer, in), nullptr);
  EXPECT_STREQ(memory.data(), "xy");
  EXPECT_EQ(crt::fgets(buffer, in), nullptr);
  EXPECT_EQ(memory[5], '#');
  crt::fclose(in);
  in = crt::fopen("LONG.TXT", "r");
  std::string line;
  // The string form needs no room for a zero, so a limit of 3 gives three characters.
  ASSERT_TRUE(crt::fgets(line, 3, in));
  EXPECT_EQ(line, "abc");
  crt::fclose(in);
}

TEST_F(DosTest, FprintfWritesAtMostItsBound) {
  crt::Stream* out = crt::fopen("OUT.TXT", "wb");
  std::string huge(10000, 'x');
  // The result counts what was written, not what the format would have produced.
  EXPECT_EQ(crt::fprintf(out, "%s", huge.c_str()), static_cast<int>(crt::PRINTF_LIMIT));
  EXPECT_EQ(crt::fprintf(out, "%d-%s", 42, "z"), 4);
  crt::fclose(out);
  EXPECT_EQ(host_size("OUT.TXT"), static_cast<off_t>(crt::PRINTF_LIMIT + 4));
  EXPECT_EQ(crt::format("%05d", 42), "00042");
}

TEST_F(DosTest, TellAndSeekUseFilePositionsInTextMode) {
  drive_c.write("pos.txt", "ab\r\ncd\r\n");
  crt::Stream* in = crt::fopen("POS.TXT", "r");
  std::string line;
  ASSERT_TRUE(crt::fgets(line, 80, in));
  EXPECT_EQ(line, "ab\n");
  // Three characters were read, but they took four bytes of the file. The position is that of the
  // next unread byte, regardless of how far the stream has read ahead.
  EXPECT_EQ(crt::ftell(in), 4);
  // Two bytes before the end is the CR of the last pair, which reads as one newline.
  ASSERT_EQ(crt::fseek(in, -2, SEEK_END), 0);
  EXPECT_EQ(crt::fgetc(in), '\n');
  EXPECT_EQ(crt::fgetc(in), EOF);
  crt::rewind(in);
  EXPECT_EQ(crt::fgetc(in), 'a');
  // After the a the position is 1, and one further is the CR. A seek from the read-ahead position
  // would land elsewhere.
  EXPECT_EQ(crt::fseek(in, 1, SEEK_CUR), 0);
  EXPECT_EQ(crt::fgetc(in), '\n');
  crt::fclose(in);
}

TEST_F(DosTest, AnUpdateStreamSwitchesBetweenReadingAndWriting) {
  drive_c.write("merge.txt", "one\r\ntwo\r\n");
  crt::Stream* s = crt::fopen("MERGE.TXT", "r+t");
  ASSERT_NE(s, nullptr);
  std::string line;
  ASSERT_TRUE(crt::fgets(line, 80, s));
  // No seek comes between the read and this write, so the stream itself must go back to offset 5,
  // just after the first line, before it writes.
  EXPECT_EQ(crt::fputs("TWO\n", s), 0);  // overwrites the second line
  crt::fseek(s, 0, SEEK_SET);
  ASSERT_TRUE(crt::fgets(line, 80, s));
  ASSERT_TRUE(crt::fgets(line, 80, s));
  EXPECT_EQ(line, "TWO\n");
  crt::fclose(s);
  EXPECT_EQ(drive_c.read("merge.txt"), "one\r\nTWO\r\n");
}

TEST_F(DosTest, AppendingToATextFileDropsItsCtrlZAndWritesAtTheEnd) {
  drive_c.write("log.txt", "abc\x1A");
  crt::Stream* s = crt::fopen("LOG.TXT", "a");
  crt::fputs("d\n", s);
  // The seek has no effect on where an append stream writes: e still lands after d.
  crt::fseek(s, 0, SEEK_SET);
  crt::fputs("e\n", s);
  crt::fclose(s);
  EXPECT_EQ(drive_c.read("log.txt"), "abcd\r\ne\r\n");
}

TEST_F(DosTest, FopenModesAndTheirFailures) {
  EXPECT_EQ(crt::fopen("MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(crt::last_error(), dos::kFileNotFound);
  // The second letter may only be a known modifier, so rw is refused with an access code error and
  // not opened for both directions.
  EXPECT_EQ(crt::fopen("X.TXT", "rw"), nullptr);
  EXPECT_EQ(crt::last_error(), dos::kInvalidAccessCode);
  EXPECT_EQ(crt::fopen("X.TXT", "q"), nullptr);
  EXPECT_EQ(crt::fopen("X.TXT", "rbt"), nullptr);
  crt::Stream* w = crt::fopen("W.TXT", "w+b");
  ASSERT_NE(w, nullptr);
  crt::fputs("xyz", w);
  crt::rewind(w);
  EXPECT_EQ(crt::fgetc(w), 'x');
  crt::fclose(w);
  crt::Stream* r = crt::fopen("W.TXT", "r");
  // A write to a stream opened for reading sets its error flag, which stays set until clearerr.
  EXPECT_EQ(crt::fputc('a', r), EOF);
  EXPECT_EQ(crt::ferror(r), 1);
  crt::clearerr(r);
  EXPECT_EQ(crt::ferror(r), 0);
  crt::fclose(r);
  // The pointer is used again after the close, so the Stream object has to remain valid and know
  // that it is closed.
  EXPECT_EQ(crt::fclose(r), EOF);  // already closed
}

TEST_F(DosTest, AFullDiskShowsAsAStreamError) {
  // On Linux this device accepts being opened but fails every write for lack of space.
  host_symlink("/dev/full", "full.dat");
  crt::Stream* s = crt::fopen("FULL.DAT", "wb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(crt::fwrite("0123456789", 1, 10, s), 10u);  // buffered
  EXPECT_EQ(crt::fflush(s), EOF);
  EXPECT_EQ(crt::ferror(s), 1);
  EXPECT_EQ(crt::last_error(), dos::kDiskFull);
  crt::fclose(s);
  // Handle functions have no buffer, so the same failure shows at the write itself and not at a
  // later flush.
  int h = crt::open("FULL.DAT", crt::OPEN_WRONLY | crt::OPEN_BINARY);
  ASSERT_GE(h, 0);
  EXPECT_EQ(crt::write(h, "x", 1), -1);
  EXPECT_EQ(crt::last_error(), dos::kDiskFull);
  crt::close(h);
}

TEST_F(DosTest, HandleFunctionsReadWriteSeekAndSetTheLength) {
  int h = crt::open("REC.DAT", crt::OPEN_RDWR | crt::OPEN_CREAT | crt::OPEN_BINARY);
  // Handles 0 to 4 are the standard devices of DOS, so the first file gets 5 or above.
  ASSERT_GE(h, 5);
  EXPECT_EQ(crt::write(h, "0123456789", 10), 10);
  EXPECT_EQ(crt::filelength(h), 10);
  EXPECT_EQ(crt::lseek(h, 2, SEEK_SET), 2);
  std::array<char, 4> buffer{};
  EXPECT_EQ(crt::read(h, buffer.data(), 3), 3);
  EXPECT_EQ(std::string(buffer.data(), 3), "234");
  // Seeking to 2 and reading three bytes left the position at 5, which is now past the new end.
  EXPECT_EQ(crt::chsize(h, 4), 0);
  EXPECT_EQ(crt::lseek(h, 0, SEEK_CUR), 5);  // the position stays
  EXPECT_EQ(crt::filelength(h), 4);
  EXPECT_EQ(crt::chsize(h, 6), 0);
  EXPECT_EQ(crt::filelength(h), 6);
  // DOS's own write of no bytes sets the file's length to the current position, which would cut
  // these six bytes to five.
  EXPECT_EQ(crt::write(h, "", 0), 0);  // nothing happens, unlike DOS's own write
  EXPECT_EQ(crt::filelength(h), 6);
  EXPECT_EQ(crt::close(h), 0);
  // Growing from four to six bytes fills the gap with zeros, and the old 4 and 5 do not come back.
  EXPECT_EQ(drive_c.read("REC.DAT"), std::string("0123\0\0", 6));
  EXPECT_EQ(crt::close(h), -1);
  EXPECT_EQ(crt::last_error(), dos::kInvalidHandle);
}

TEST_F(DosTest, TextHandlesTranslateLikeTextStreams) {
  int h = crt::open("T.TXT", crt::OPEN_WRONLY | crt::OPEN_CREAT | crt::OPEN_TRUNC);  // text by default
  // The count is that of the caller's bytes; six reach the file.
  EXPECT_EQ(crt::write(h, "a\nb\n", 4), 4);
  crt::close(h);
  EXPECT_EQ(drive_c.read("T.TXT"), "a\r\nb\r\n");
  drive_c.write("T.TXT", "a\r\nb\x1A" "c");
  h = crt::open("T.TXT", crt::OPEN_RDONLY | crt::OPEN_TEXT);
  std::array<char, 16> buffer{};
  // The pair counts as one character and the read stops before the 1Ah, which leaves three. The
  // next read returns 0 and not the c behind it.
  EXPECT_EQ(crt::read(h, buffer.data(), 16), 3);
  EXPECT_EQ(std::string(buffer.data(), 3), "a\nb");
  EXPECT_EQ(crt::read(h, buffer.data(), 16), 0);
  crt::close(h);
}

TEST_F(DosTest, CreateFlagsAccessUnlinkAndRename) {
  EXPECT_EQ(crt::open("NEW.TXT", crt::OPEN_RDONLY), -1);
  // The permission applies to later opens only: this call still gets a handle for reading and
  // writing, while the access check below is refused.
  int h = crt::open("NEW.TXT", crt::OPEN_RDWR | crt::OPEN_CREAT | crt::OPEN_EXCL, crt::PERM_READ);
  ASSERT_GE(h, 0);
  crt::close(h);
  EXPECT_EQ(crt::open("NEW.TXT", crt::OPEN_RDWR | crt::OPEN_CREAT | crt::OPEN_EXCL), -1);
  EXPECT_EQ(crt::last_error(), dos::kFileExists);
  EXPECT_EQ(crt::access("NEW.TXT", crt::ACCESS_EXISTS), 0);
  EXPECT_EQ(crt::access("NEW.TXT", crt::ACCESS_WRITE), -1);  // created without write permission
  EXPECT_EQ(crt::access("NONE.TXT", crt::ACCESS_EXISTS), -1);
  EXPECT_EQ(crt::last_error(), dos::kFileNotFound);
  drive_c.write("old.txt", "x");
  EXPECT_EQ(crt::rename("OLD.TXT", "NEWER.TXT"), 0);
  EXPECT_EQ(crt::unlink("NEWER.TXT"), 0);
  EXPECT_EQ(crt::unlink("NEWER.TXT"), -1);
}

TEST_F(DosTest, ThePrinterStreamPrintsAndItsFlushEndsTheJob) {
  kvtest::TempDir spool;
  remap([&](dos::Settings& s) { s.printers[0] = "|cat >> '" + (spool / "jobs.txt") + "'"; });
  crt::Stream* prn = crt::stdprn();
  // The text holds its own CR LF and arrives unchanged, so this stream does not translate line
  // ends.
  EXPECT_EQ(crt::fputs("page\r\n\f", prn), 0);
  // The spool file is read straight afterwards, so the flush must not return before the printing
  // command has finished.
  EXPECT_EQ(crt::fflush(prn), 0);
  EXPECT_EQ(spool.read("jobs.txt"), "page\r\n\f");
}

TEST_F(DosTest, ProgramEndWritesOutOpenStreams) {
  crt::Stream* s = crt::fopen("END.TXT", "w");
  crt::fputs("last words\n", s);
  // The stream is left open on purpose: ending the program has to flush it before the exception
  // leaves terminate.
  EXPECT_THROW(dos::terminate(3), pc::ProgramExit);
  EXPECT_EQ(drive_c.read("END.TXT"), "last words\r\n");
}

}  // namespace
