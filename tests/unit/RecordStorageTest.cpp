// Storage of list records: the records of one block live on after the block
// is built, are freed one by one in any order and on any thread, and the last
// of them frees the block (the sanitizers and memcheck see any record freed
// twice, read after it was freed, or a block never freed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OrnXmlLists.h"
#include "RecordStorage.h"

namespace {

// A block with room for cRecords attribute records, each named by its place.
std::vector<_attr *> BlockOfAttributes(size_t cRecords, size_t cRoom) {
  RecordBlock block(cRoom * RecordBlock::RoomFor(sizeof(_attr)));
  std::vector<_attr *> records;
  for (size_t i = 0; i < cRecords; ++i) {
    _attr *pRecord = NewRecord<_attr>(block);
    pRecord->strName = COrnString::FromUtf8(("a name long enough for storage " + std::to_string(i)).c_str());
    records.push_back(pRecord);
  }
  return records;
}

TEST(RecordStorage, BlockRecordsOutliveTheBuilderAndAreFreedInAnyOrderOnAnyThread) {
  std::vector<_attr *> records = BlockOfAttributes(6, 6);
  for (_attr *pRecord : records) EXPECT_FALSE(IsSingleRecord(pRecord));
  delete records[3];
  std::thread other([&records] {
    delete records[0];
    delete records[5];
  });
  other.join();
  for (size_t i : {1u, 2u, 4u})
    EXPECT_EQ(records[i]->strName.ToUtf8(), "a name long enough for storage " + std::to_string(i));
  delete records[4];
  delete records[1];
  delete records[2];
}

TEST(RecordStorage, RecordsBeyondTheRoomAndWithoutABlockAreSingle) {
  const std::vector<std::pair<size_t, size_t>> cases = {{5, 3}, {2, 0}};
  for (const auto &[cRecords, cRoom] : cases) {
    std::vector<_attr *> records = BlockOfAttributes(cRecords, cRoom);
    for (size_t i = 0; i < cRecords; ++i) EXPECT_EQ(IsSingleRecord(records[i]), i >= cRoom) << i;
    for (_attr *pRecord : records) delete pRecord;
  }
}

TEST(RecordStorage, ABlockNoRecordWasTakenFromIsFreedWithItsBuilder) {
  RecordBlock block(4 * RecordBlock::RoomFor(sizeof(_element)));
}

TEST(RecordStorage, ElementsFromABlockAndOnTheirOwnAreDeletedAlike) {
  RecordBlock block(RecordBlock::RoomFor(sizeof(_element)));
  std::unique_ptr<_element> fromBlock(NewRecord<_element>(block));
  std::unique_ptr<_element> single(new _element);
  std::unique_ptr<_element> nothrow(new (std::nothrow) _element);
  EXPECT_FALSE(IsSingleRecord(fromBlock.get()));
  EXPECT_TRUE(IsSingleRecord(single.get()));
  EXPECT_TRUE(IsSingleRecord(nothrow.get()));
  for (_element *pRecord : {fromBlock.get(), single.get(), nothrow.get()})
    for (int i = 0; i < 6; ++i) pRecord->Attributes.Add(nullptr);
}

}  // namespace
