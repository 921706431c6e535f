#include "tree/tree_builder.h"

#include <QJSEngine>
#include <QJSValue>
#include <QStringList>
#include <vector>

#include "document/path_check.h"
#include "document/path_resolver.h"
#include "tree/json_kind.h"
#include "tree/tree_walker_script.h"

namespace {

class Builder {
 public:
  Builder(const 类_json& document, QJSEngine& engine, TreeBox& box)
      : document_(document), engine_(engine), box_(box), root_name_(document.RootName()) {}

  bool Start() {
    walker_ = engine_.evaluate(TreeWalkerScript());
    if (walker_.isError() || !walker_.isObject()) return false;
    fail_ = walker_.property(QStringLiteral("FAIL"));
    return true;
  }

  void Run() {
    const QJSValue root = engine_.globalObject().property(root_name_);
    const QJSValue names = Call(u"names", {root});
    const int count = names.property(QStringLiteral("length")).toInt();
    const QJSValue top = walker_.property(QStringLiteral("top"));
    int from = 0;
    while (from < count) {
      // Plain names run inside the engine; the first other name stops the run
      // and is looked up through the document here.
      const QJSValue result = top.call({root, names, from, Base()});
      Apply(result.property(0).toString());
      from = result.property(1).toInt();
      if (from >= count) break;
      TopMember(names.property(from).toString());
      ++from;
    }
  }

 private:
  // A top-level member whose name is not a plain identifier: the name is a path
  // as written, with all that follows from that (a dot makes two steps, da names
  // the root, a name that does not resolve gets a second try as "[name]").
  void TopMember(const QString& name) {
    const int kind = document_.GetKind(name);
    const int local = AddLocal(-1, name, KindToImage(kind));
    switch (kind) {
      case kKindNull:
      case kKindBoolean:
      case kKindNumber:
      case kKindString:
        return;
      case kKindArray: {
        const int count = document_.GetCount(name);
        Apply(Call(u"elements", {Cursor(name), Cursor(Prefixed(name)), count, local, Base()})
                  .toString());
        return;
      }
      case kKindOther: {
        const QString bracketed = u'[' + name + u']';
        ListBelow(bracketed, local);
        return;
      }
      default:
        ListBelow(name, local);
        return;
    }
  }

  void ListBelow(const QString& path, int local) {
    Apply(Call(u"call", {Cursor(path), Cursor(Prefixed(path)), local, Base()}).toString());
  }

  // The relative path with the root name put before it, as path resolution does.
  QString Prefixed(const QString& path) const {
    if (path.isEmpty()) return root_name_;
    if (path.startsWith(u'[')) return root_name_ + path;
    return root_name_ + u'.' + path;
  }

  // The value that evaluating path as it stands gives, or FAIL when the path
  // fails the check or its evaluation throws.
  QJSValue Cursor(const QString& path) {
    if (!PathPassesCheck(path, root_name_)) return fail_;
    FastResolution fast = ResolveFast(engine_, path, root_name_);
    switch (fast.outcome) {
      case FastResolution::Outcome::Value:
        return fast.value;
      case FastResolution::Outcome::Throws:
        return fail_;
      case FastResolution::Outcome::Fallback:
        break;
    }
    // The path passed the check: it is only selectors on the root.
    QStringList trace;
    const QJSValue value = engine_.evaluate(path, QString(), 1, &trace);
    if (!trace.isEmpty() || value.isError()) return fail_;
    return value;
  }

  QJSValue Call(QStringView entry, const QJSValueList& args) {
    return walker_.property(entry.toString()).call(args);
  }

  int Base() const { return static_cast<int>(items_.size()); }

  int AddLocal(TreeItem parent, const QString& text, NodeImage image) {
    items_.push_back(box_.AddItem(parent, text, image));
    return Base() - 1;
  }

  // Replays the walker's records onto the tree box.
  void Apply(const QString& records) {
    const char16_t* p = reinterpret_cast<const char16_t*>(records.constData());
    const char16_t* const end = p + records.size();
    while (end - p >= 5) {
      const char16_t code = p[0];
      const quint32 ref = quint32(p[1]) | (quint32(p[2]) << 16);
      const quint32 length = quint32(p[3]) | (quint32(p[4]) << 16);
      p += 5;
      if (quint64(end - p) < length) break;
      const QString text(reinterpret_cast<const QChar*>(p), qsizetype(length));
      p += length;
      TreeItem parent = -1;
      if (ref > 0) {
        if (ref > items_.size()) break;
        parent = items_[ref - 1];
      }
      if (code == u'T') {
        box_.SetItemText(parent, text);
      } else {
        AddLocal(parent, text, NodeImage(code - u'0'));
      }
    }
  }

  const 类_json& document_;
  QJSEngine& engine_;
  TreeBox& box_;
  const QString root_name_;
  QJSValue walker_;
  QJSValue fail_;
  std::vector<TreeItem> items_;  // local id -> the tree box's item
};

}  // namespace

void BuildTree(const 类_json& document, TreeBox& box) {
  const ScriptHostRef host = document.GetScriptObject();
  if (!host) return;
  Builder builder(document, host->Engine(), box);
  if (builder.Start()) builder.Run();
}
