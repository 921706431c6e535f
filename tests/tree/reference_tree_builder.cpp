/*
 * Lists a JSON document into a sink depth first, working only from path strings that it puts to
 * the document. The top-level pass uses each member name as a path just as it stands; the passes
 * below append a quoted selector for each name. An item is added before anything beneath it,
 * because its handle is the parent for the recursion.
 */
#include "reference_tree_builder.h"

#include "document/json_document.h"
#include "document/path_check.h"
#include "document/script_string_literal.h"
#include "tree/node_image.h"

namespace {

QString MemberSelector(const QString& name) { return u'[' + ScriptStringLiteral(name) + u']'; }

JsonKind KindAt(const 类_json& document, const QString& path, const ReferenceBuild& options) {
  if (options.kind_paths) options.kind_paths->append(path);
  return static_cast<JsonKind>(document.GetKind(path));
}

}  // namespace

void ReferenceBuildTree(const QString& source, const QString& path, TreeItem parent, bool top_level,
                        TreeSink& box, const ReferenceBuild& options) {
  类_json document;
  document.解析(source);
  QStringList names;
  if (top_level) {
    document.GetMemberNames(names, QString());
    for (const QString& name : names) {
      const JsonKind kind = KindAt(document, name, options);
      const TreeItem item = box.AddItem(-1, name, KindToImage(kind));
      if (kind == 0 || kind == 1 || kind == 2 || kind == 6) continue;
      if (kind == 5) {
        const int count = document.GetCount(name);
        for (int j = 0; j < count; ++j) {
          const QString element = name + u'[' + QString::number(j) + u']';
          const TreeItem child = box.AddItem(item, u'[' + QString::number(j) + u']',
                                             KindToImage(KindAt(document, element, options)));
          ReferenceBuildTree(source, element, child, false, box, options);
        }
      } else if (kind == -1) {
        // The plain name gave no known kind, so the listing goes on under the name in unquoted
        // brackets: the name 12 gives the path [12], an index, where a quoted selector would hold
        // a string.
        ReferenceBuildTree(source, u'[' + name + u']', item, false, box, options);
      } else {
        ReferenceBuildTree(source, name, item, false, box, options);
      }
    }
    return;
  }

  document.GetMemberNames(names, path);
  for (const QString& name : names) {
    const QString member = path + MemberSelector(name);
    const JsonKind kind = KindAt(document, member, options);
    if (kind == -1) {
      if (name == QStringLiteral("toJSON")) {
        // Here toJSON adds no item: the text looked up for path replaces that of parent, the item
        // already standing for this object.
        box.SetItemText(parent, document.取通用属性(path, true));
      } else {
        box.AddItem(parent, name, 0);
      }
    } else if (kind == 0 || kind == 1 || kind == 2 || kind == 6) {
      box.AddItem(parent, name, KindToImage(kind));
    } else if (kind == 4) {
      const TreeItem item = box.AddItem(parent, name, 4);
      QStringList inner;
      document.GetMemberNames(inner, member);
      for (const QString& inner_name : inner) {
        const QString target = member + MemberSelector(inner_name);
        const TreeItem child =
            box.AddItem(item, inner_name, KindToImage(KindAt(document, target, options)));
        // The recursion lists member names alone, so an array met in this inner loop keeps its
        // picture but gets no elements: in {"d": {"e": {"f": [7]}}} the item f has no child. An
        // array met by the outer loop does list them.
        ReferenceBuildTree(source, target, child, false, box, options);
      }
    } else if (kind == 5) {
      const TreeItem item = box.AddItem(parent, name, 5);
      const int count = document.GetCount(member);
      for (int j = 0; j < count; ++j) {
        const QString target = member + u'[' + QString::number(j) + u']';
        const TreeItem child = box.AddItem(item, u'[' + QString::number(j) + u']',
                                           KindToImage(KindAt(document, target, options)));
        ReferenceBuildTree(source, target, child, false, box, options);
      }
    }
  }
}
