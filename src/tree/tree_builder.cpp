#include "tree/tree_builder.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QStringList>
#include <vector>

#include "document/array_index.h"
#include "document/path_check.h"
#include "document/path_resolver.h"
#include "document/script_results.h"
#include "tree/node_image.h"
#include "tree/tree_walker_script.h"

// How a listing reads values. Every query of a listing names a value by a path:
// the path of the value being listed plus a member or index selector. The
// document resolves such a path as it stands when it passes the check and names
// something that is neither null nor undefined, and otherwise with the root name
// put before it. So each value is followed by two cursors, one per reading:
// as_written (the path as it stands) and rooted (the path with the root name
// before it); a cursor that failed the check or met a member read on null or
// undefined is "failed", which every query answers with its failure value (kind
// -1, no names, count 0). Stepping a cursor by the selector gives the cursor of
// the longer path: a path that passes the check still passes with a selector
// added, and one that fails still fails (a top-level name that leaves a name
// selector open never gets this far: it does not resolve, so nothing below it
// is listed).
//
// Kinds, names and counts are read natively where the engine's values show them
// plainly: primitives, arrays, and objects of the loaded data itself. Any other
// object (one of the engine's own, reached through an inherited member) goes to
// the script functions that do what the document's queries evaluate.

namespace {

struct Cursor {
  QJSValue value;
  bool ok = false;  // false: failed
  // The value is the loaded data itself, reached from the root by own members
  // and elements only: a plain object or array without accessors or functions,
  // whose kind shows in its type alone.
  bool data = false;
};

bool Named(const Cursor& c) { return c.ok && !c.value.isNull() && !c.value.isUndefined(); }

// Which of the two cursors a query of the path reads.
bool PicksAsWritten(const Cursor& as_written) { return Named(as_written); }

const Cursor& Pick(const Cursor& as_written, const Cursor& rooted) {
  return PicksAsWritten(as_written) ? as_written : rooted;
}

// Member names of a value, and when they were read natively the members'
// values too (the same as reading each name from it).
struct Members {
  QStringList names;
  std::vector<QJSValue> values;  // empty, or one per name
};

// A name that an index selector "[name]" reads as the very same member: a plain
// decimal array index, without a leading zero (which would make another number).
bool IsIndexName(const QString& name) { return ArrayIndexOf(name).has_value(); }

class Builder {
 public:
  Builder(const 类_json& document, QJSEngine& engine, TreeSink& box, const CancelToken* cancel)
      : document_(document),
        engine_(engine),
        box_(box),
        cancel_(cancel),
        root_name_(document.RootName()) {}

  bool Start() {
    const QJSValue helpers = engine_.evaluate(TreeWalkerScript());
    if (helpers.isError() || !helpers.isObject()) return false;
    step_ = helpers.property(QStringLiteral("step"));
    class_text_ = helpers.property(QStringLiteral("classText"));
    names_ = helpers.property(QStringLiteral("names"));
    json_ = helpers.property(QStringLiteral("json"));
    plain_ = helpers.property(QStringLiteral("plain")).call().toBool();
    object_prototype_ = engine_.globalObject()
                            .property(QStringLiteral("Object"))
                            .property(QStringLiteral("prototype"));
    array_prototype_ = engine_.globalObject()
                           .property(QStringLiteral("Array"))
                           .property(QStringLiteral("prototype"));
    return true;
  }

  void Run() {
    // The root is what the load made of the text (or null when it failed).
    const Cursor root{engine_.globalObject().property(root_name_), true, true};
    const Members members = ReadMembers(root, Kind(root));
    for (qsizetype i = 0; i < members.names.size() && !Stopped(); ++i) {
      const QString& name = members.names[i];
      if (IsPlainMemberPath(name, root_name_)) {
        PlainTopMember(MemberOf(root, members, i), name);
      } else {
        TopMember(name, root, MemberOf(root, members, i));
      }
      Drain();
    }
  }

 private:
  enum class Frame { Members, ObjectMembers, Elements };
  struct Listing {
    Frame frame;
    // The cursors of the value whose members or elements are listed.
    Cursor as_written, rooted;
    TreeItem parent;  // where their items go
    Members members;  // Members, ObjectMembers: read from the picked cursor
    int count = 0;    // Elements: the picked cursor's length
    int next = 0;
  };

  // A top-level member whose name reads as one member of the root.
  void PlainTopMember(const Cursor& rooted, const QString& name) {
    const Cursor as_written;
    const JsonKind kind = Kind(rooted);
    const TreeItem item = box_.AddItem(-1, name, KindToImage(kind));
    if (kind == kKindArray) {
      PushElements(as_written, rooted, Count(rooted, kind), item);
    } else if (kind == kKindObject) {
      PushMembers(as_written, rooted, item);
    }
  }

  // Any other top-level member: the name is a path as written, with all that
  // follows from that (a dot makes two steps, the root name names the root, a
  // name that does not resolve gets a second try as "[name]"), asked through the
  // document itself. member is the root's own member of that name.
  void TopMember(const QString& name, const Cursor& root, const Cursor& member) {
    const auto kind = static_cast<JsonKind>(document_.GetKind(name));
    const TreeItem item = box_.AddItem(-1, name, KindToImage(kind));
    switch (kind) {
      case kKindNull:
      case kKindBoolean:
      case kKindNumber:
      case kKindString:
        return;
      case kKindArray:
        PushElements(PathCursor(name), PathCursor(Prefixed(name)), document_.GetCount(name), item);
        return;
      case kKindOther: {
        // "[name]" never passes the check; with the root name before it, an
        // index name reads the member itself.
        if (IsIndexName(name)) {
          PushMembers(Cursor(), member, item);
        } else {
          const QString bracketed = u'[' + name + u']';
          PushMembers(PathCursor(bracketed), PathCursor(Prefixed(bracketed)), item);
        }
        return;
      }
      default:
        if (name == root_name_) {
          // The root itself, and with the root name before it, the member.
          PushMembers(root, member, item);
        } else {
          PushMembers(PathCursor(name), PathCursor(Prefixed(name)), item);
        }
        return;
    }
  }

  // The members of the value (as_written, rooted): each gets an item; an object
  // member then lists its own members, each followed by a listing of its own; an
  // array member lists its elements the same way.
  void PushMembers(const Cursor& as_written, const Cursor& rooted, TreeItem parent) {
    const Cursor& value = Pick(as_written, rooted);
    Members members = ReadMembers(value, Kind(value));
    if (members.names.isEmpty()) return;
    stack_.push_back({Frame::Members, as_written, rooted, parent, std::move(members)});
  }

  void PushElements(const Cursor& as_written, const Cursor& rooted, int count, TreeItem parent) {
    if (count <= 0) return;
    stack_.push_back({Frame::Elements, as_written, rooted, parent, Members(), count});
  }

  // Lists one member or element of the listing on top of the stack at a time,
  // each step perhaps pushing a listing of its own, until all are done.
  void Drain() {
    while (!stack_.empty()) {
      if (Stopped()) {
        stack_.clear();
        return;
      }
      Listing& top = stack_.back();
      bool listed = false;
      switch (top.frame) {
        case Frame::Members:
          listed = ListNextMember(top);
          break;
        case Frame::ObjectMembers:
          listed = ListNextObjectMember(top);
          break;
        case Frame::Elements:
          listed = ListNextElement(top);
          break;
      }
      if (!listed) stack_.pop_back();
    }
  }

  // Asked once per item; the token is read every kItemsPerCheck items.
  bool Stopped() {
    if (!stopped_ && ++items_since_check_ == kItemsPerCheck) {
      items_since_check_ = 0;
      stopped_ = Cancelled(cancel_);
    }
    return stopped_;
  }

  // The three below list the next member or element of top and return false
  // when there is none left. They may push onto the stack, which moves top:
  // nothing reads it after a push.

  // A member of a listed member: objects are opened a level further (their
  // members' own members wait for a listing of their own), arrays list their
  // elements, and a toJSON function shows in the parent's text instead.
  bool ListNextMember(Listing& top) {
    if (top.next >= top.members.names.size()) return false;
    const int i = top.next++;
    const QString name = top.members.names[i];
    Cursor as_written, rooted;
    StepBoth(top, i, as_written, rooted);
    const Cursor& value = Pick(as_written, rooted);
    const JsonKind kind = Kind(value);
    if (kind == kKindObject) {
      const TreeItem item = box_.AddItem(top.parent, name, kImageObject);
      Members members = ReadMembers(value, kind);
      stack_.push_back({Frame::ObjectMembers, std::move(as_written), std::move(rooted), item,
                        std::move(members)});
    } else if (kind == kKindArray) {
      const int count = Count(value, kind);
      const TreeItem item = box_.AddItem(top.parent, name, kImageArray);
      PushElements(as_written, rooted, count, item);
    } else if (kind == kKindOther && name == QStringLiteral("toJSON")) {
      // No item for it: the item of the value being listed shows that
      // value's JSON text instead of its name.
      box_.SetItemText(top.parent, Json(Pick(top.as_written, top.rooted)));
    } else {
      box_.AddItem(top.parent, name, KindToImage(kind));
    }
    return true;
  }

  bool ListNextObjectMember(Listing& top) {
    if (top.next >= top.members.names.size()) return false;
    const int i = top.next++;
    Cursor as_written, rooted;
    StepBoth(top, i, as_written, rooted);
    const JsonKind kind = Kind(Pick(as_written, rooted));
    const TreeItem item = box_.AddItem(top.parent, top.members.names[i], KindToImage(kind));
    PushMembers(as_written, rooted, item);
    return true;
  }

  bool ListNextElement(Listing& top) {
    if (top.next >= top.count) return false;
    const int index = top.next++;
    const bool picks_as_written = PicksAsWritten(top.as_written);
    const Cursor as_written = Step(top.as_written, index, picks_as_written);
    const Cursor rooted = Step(top.rooted, index, !picks_as_written);
    const JsonKind kind = Kind(Pick(as_written, rooted));
    const TreeItem item = box_.AddItem(top.parent, ElementText(index), KindToImage(kind));
    PushMembers(as_written, rooted, item);
    return true;
  }

  // The member i of a listing on both cursors. The picked cursor's members were
  // read with their values; the other cursor looks the name up.
  void StepBoth(const Listing& listing, int i, Cursor& as_written, Cursor& rooted) {
    const bool picks_as_written = PicksAsWritten(listing.as_written);
    const Cursor& picked = picks_as_written ? listing.as_written : listing.rooted;
    const Cursor& other = picks_as_written ? listing.rooted : listing.as_written;
    Cursor& picked_out = picks_as_written ? as_written : rooted;
    Cursor& other_out = picks_as_written ? rooted : as_written;
    picked_out = MemberOf(picked, listing.members, i);
    other_out = Step(other, listing.members.names[i]);
  }

  Cursor MemberOf(const Cursor& c, const Members& members, qsizetype i) {
    if (members.values.empty()) return Step(c, members.names[i]);
    return {members.values[i], true, c.data};
  }

  Cursor Step(const Cursor& c, const QString& key) {
    if (!Named(c)) return {};
    if (c.value.isObject()) return {c.value.property(key), true};
    return {step_.call({c.value, key}), true};
  }

  // Element index; own is true when the index lies below the length read from
  // this very cursor, so that data stays data.
  Cursor Step(const Cursor& c, int index, bool own) {
    if (!Named(c)) return {};
    if (c.value.isObject()) return {c.value.property(quint32(index)), true, c.data && own};
    return {step_.call({c.value, index}), true};
  }

  const QString& ElementText(int index) {
    while (element_texts_.size() <= size_t(index)) {
      element_texts_.push_back(ElementItemText(quint32(element_texts_.size())));
    }
    return element_texts_[index];
  }

  bool IsPlainObject(const QJSValue& v) const {
    return v.isObject() && !v.isArray() && !v.isCallable() &&
           v.prototype().strictlyEquals(object_prototype_);
  }

  JsonKind Kind(const Cursor& c) {
    if (!c.ok) return kKindOther;
    const QJSValue& v = c.value;
    if (v.isUndefined() || v.isNull()) return kKindNull;
    if (v.isString()) return kKindString;
    if (v.isNumber()) return kKindNumber;
    if (v.isBool()) return kKindBoolean;
    if (c.data) return v.isArray() ? kKindArray : kKindObject;
    if (v.isArray() && v.prototype().strictlyEquals(array_prototype_)) return kKindArray;
    // Any other object may be one of the engine's own (String.prototype, Math,
    // ...), whose class text is its own: ask the engine.
    return JsonKindOfClassText(class_text_.call({v}).toString());
  }

  Members ReadMembers(const Cursor& c, JsonKind kind) {
    if (kind != kKindObject) return {};
    const QJSValue& v = c.value;
    if (plain_ && (c.data || IsPlainObject(v))) {
      // For-in lists a plain object's own enumerable members in this order, and
      // nothing inherited but functions, which the names leave out.
      Members members;
      bool split_differs = false;
      QJSValueIterator it(v);
      while (it.hasNext()) {
        it.next();
        QJSValue value = it.value();
        if (!c.data && value.isCallable()) continue;
        QString name = it.name();
        if (name.contains(QStringLiteral("\r\n"))) split_differs = true;
        members.names.append(std::move(name));
        members.values.push_back(std::move(value));
      }
      // Names joined with CR LF and split again come back as they were unless
      // one holds CR LF itself, or the only name is empty (an empty text gives
      // no names at all).
      if (members.names.size() == 1 && members.names.front().isEmpty()) return {};
      if (!split_differs) return members;
    }
    const QJSValue list = names_.call({v});
    const int count = list.property(QStringLiteral("length")).toInt();
    Members members;
    members.names.reserve(count);
    for (int i = 0; i < count; ++i) members.names.append(list.property(quint32(i)).toString());
    return members;
  }

  int Count(const Cursor& c, JsonKind kind) {
    if (kind != kKindArray) return 0;
    return TruncateToInt32(ResultNumber(c.value.property(QStringLiteral("length"))));
  }

  QString Json(const Cursor& c) {
    if (!c.ok) return QString();
    return json_.call({c.value}).toString();
  }

  // The relative path with the root name put before it, as path resolution does.
  QString Prefixed(const QString& path) const { return RootedPath(path, root_name_); }

  // The cursor of a path read as it stands.
  Cursor PathCursor(const QString& path) {
    if (!PathPassesCheck(path, root_name_)) return {};
    FastResolution fast = ResolveFast(engine_, path, root_name_);
    switch (fast.outcome) {
      case FastResolution::Outcome::Value:
        return {std::move(fast.value), true};
      case FastResolution::Outcome::Throws:
        return {};
      case FastResolution::Outcome::Fallback:
        break;
    }
    // The path passed the check: it is only selectors on the root.
    QStringList trace;
    QJSValue value = engine_.evaluate(path, QString(), 1, &trace);
    if (!trace.isEmpty() || value.isError()) return {};
    return {std::move(value), true};
  }

  static constexpr int kItemsPerCheck = 1 << 10;

  const 类_json& document_;
  QJSEngine& engine_;
  TreeSink& box_;
  const CancelToken* cancel_;
  int items_since_check_ = 0;
  bool stopped_ = false;
  const QString root_name_;
  QJSValue step_, class_text_, names_, json_;
  QJSValue object_prototype_, array_prototype_;
  bool plain_ = false;
  std::vector<Listing> stack_;
  std::vector<QString> element_texts_;  // "[0]", "[1]", ... shared by every array
};

}  // namespace

void BuildTree(const 类_json& document, TreeSink& box, const CancelToken* cancel) {
  const ScriptHostRef host = document.GetScriptObject();
  if (!host) return;
  const CancelToken::EngineUse use(cancel, host->Engine());
  Builder builder(document, host->Engine(), box, cancel);
  if (builder.Start()) builder.Run();
}
