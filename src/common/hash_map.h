// Chained hash map shared by every pool and by the command-line switches.
//
// Its layout decisions are observable (the order of rebuilt command lines
// follows it), so they are fixed: 17 buckets to start, an optimal load of
// 0.75, a low threshold of 0.25 and a high threshold of 2.25, nodes carved
// from blocks of 10, the bucket array allocated at the first insertion, new
// entries at the front of their chain, and iteration by ascending bucket and
// along each chain from its front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace common {

// Integer keys hash to their own value.
template <typename Key>
struct IntKeyTraits {
  static uint32_t Hash(Key key) { return static_cast<uint32_t>(key); }
  static bool Equal(Key a, Key b) { return a == b; }
};

// String keys hash as hash * 33 + byte, the byte taken as a signed char,
// starting from 0, in 32-bit unsigned arithmetic.
struct StringKeyTraits {
  static uint32_t Hash(const std::string& key) {
    uint32_t hash = 0;
    for (char c : key) hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return hash;
  }
  static bool Equal(const std::string& a, const std::string& b) { return a == b; }
};

// What every map does whatever its keys and values: buckets, chains, the
// thresholds and the node blocks. It is compiled once, so each kind of map
// adds only what its keys and values need.
class HashMapCore {
 public:
  static constexpr uint32_t kInitialBuckets = 17;
  static constexpr float kOptimalLoad = 0.75f;
  static constexpr float kLowThreshold = 0.25f;
  static constexpr float kHighThreshold = 2.25f;
  static constexpr size_t kNodesPerBlock = 10;

  size_t GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  uint32_t GetBucketCount() const { return m_nBucketCount; }
  bool HasBucketArray() const { return !m_vecBuckets.empty(); }
  // Blocks of nodes allocated so far; they are reused, never given back
  // before RemoveAll.
  size_t GetBlockCount() const { return m_vecBlocks.size(); }

 protected:
  // The part of a node the core sees; a map's node derives from it.
  struct Link {
    Link* next = nullptr;
    uint32_t hash = 0;
  };
  using FreeBlock = void (*)(Link* block);

  explicit HashMapCore(FreeBlock freeBlock) : m_pfnFreeBlock(freeBlock) { SetThresholds(); }
  HashMapCore(const HashMapCore&) = delete;
  HashMapCore& operator=(const HashMapCore&) = delete;
  ~HashMapCore() { Clear(); }

  // The link that points at the first node of the chain of `hash` for which
  // `matches` holds, or at the chain's end; null without a bucket array.
  template <typename Matches>
  Link** Find(uint32_t hash, Matches matches) {
    if (m_vecBuckets.empty()) return nullptr;
    Link** link = &m_vecBuckets[hash % m_nBucketCount];
    while (*link && !((*link)->hash == hash && matches(*link))) link = &(*link)->next;
    return link;
  }
  // A free node, or null when a new block must be added first.
  Link* TakeFree();
  // Adds a block of kNodesPerBlock nodes, `stride` bytes apart.
  void AddBlock(Link* block, size_t stride);
  // Puts a filled node at the front of its chain and grows the bucket array
  // when the load passes the high threshold.
  void PushFront(Link* node, uint32_t hash);
  // Takes the node `*link` points at out of its chain, back to the free
  // nodes, and shrinks the bucket array when the load falls below the low
  // threshold.
  Link* Unlink(Link** link);
  void Clear();

  std::vector<Link*> m_vecBuckets;  // empty until the first insertion

 private:
  static uint32_t PickSize(size_t wanted);
  void Rehash(uint32_t buckets);
  void SetThresholds();

  uint32_t m_nBucketCount = kInitialBuckets;
  size_t m_nCount = 0;
  size_t m_nHighThreshold = 0;
  size_t m_nLowThreshold = 0;
  std::vector<Link*> m_vecBlocks;
  FreeBlock m_pfnFreeBlock;
  Link* m_pFree = nullptr;
};

template <typename Key, typename Value, typename Traits>
class HashMap : public HashMapCore {
  struct Node : Link {
    Key key{};
    Value value{};
  };

 public:
  // Traits may carry state, such as the code page names are compared in.
  explicit HashMap(Traits traits = Traits()) : HashMapCore(&DeleteBlock), m_traits(traits) {}
  HashMap(const HashMap&) = delete;
  HashMap& operator=(const HashMap&) = delete;
  ~HashMap() { RemoveAll(); }

  // Returns the stored value, or null when the key is absent.
  Value* Lookup(const Key& key) {
    Node* node = Find(key, m_traits.Hash(key));
    return node ? &node->value : nullptr;
  }
  const Value* Lookup(const Key& key) const { return const_cast<HashMap*>(this)->Lookup(key); }

  // Stores key -> value. An existing entry keeps its key as first stored and
  // takes the new value. Returns the stored value.
  Value& SetAt(const Key& key, Value value) {
    Value& stored = (*this)[key];
    stored = std::move(value);
    return stored;
  }

  // Returns the value of key, inserting a default value when it is absent.
  Value& operator[](const Key& key) {
    const uint32_t hash = m_traits.Hash(key);
    Node* node = Find(key, hash);
    return (node ? node : Insert(key, hash))->value;
  }

  // Removes key; returns false when it was absent. Shrinks the bucket array
  // when the load falls below the low threshold.
  bool RemoveKey(const Key& key) {
    Link** link = FindLink(key, m_traits.Hash(key));
    if (!link || !*link) return false;
    Node* node = static_cast<Node*>(*link);
    node->key = Key{};
    node->value = Value{};
    Unlink(link);
    return true;
  }

  void RemoveAll() { Clear(); }

  // Visits entries by ascending bucket and along each chain from its front.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (Link* head : m_vecBuckets)
      for (Link* link = head; link; link = link->next) {
        const Node* node = static_cast<const Node*>(link);
        fn(node->key, node->value);
      }
  }
  template <typename Fn>
  void ForEach(Fn&& fn) {
    for (Link* head : m_vecBuckets)
      for (Link* link = head; link; link = link->next) {
        Node* node = static_cast<Node*>(link);
        fn(static_cast<const Key&>(node->key), node->value);
      }
  }

 private:
  static void DeleteBlock(Link* block) { delete[] static_cast<Node*>(block); }

  Link** FindLink(const Key& key, uint32_t hash) {
    return HashMapCore::Find(hash,
                             [this, &key](Link* link) { return m_traits.Equal(static_cast<Node*>(link)->key, key); });
  }

  Node* Find(const Key& key, uint32_t hash) {
    Link** link = FindLink(key, hash);
    return link && *link ? static_cast<Node*>(*link) : nullptr;
  }

  // The new node's value is the default one: a new block's nodes hold it,
  // and RemoveKey puts it back before a node goes back to the free ones.
  Node* Insert(const Key& key, uint32_t hash) {
    Link* free = TakeFree();
    if (!free) {
      Node* block = new Node[kNodesPerBlock];
      AddBlock(block, sizeof(Node));
      free = TakeFree();
    }
    Node* node = static_cast<Node*>(free);
    node->key = key;
    PushFront(node, hash);
    return node;
  }

  Traits m_traits;
};

template <typename Key, typename Value>
using IntHashMap = HashMap<Key, Value, IntKeyTraits<Key>>;
template <typename Value>
using StringHashMap = HashMap<std::string, Value, StringKeyTraits>;

}  // namespace common
