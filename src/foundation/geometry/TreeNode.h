// Tree node with owned children; the polygon list returns its containment tree
// in these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/text/ListErrorEvent.h"
#include "platform/system/Object.h"
#include "foundation/geometry/PointerList.h"

// In a namespace of its own, and not brought out of it: the tree views' nodes
// carry the same name, two classes of one name in one program share a vtable
// and a destructor, and a unit that sees both must be able to name each.
namespace polygon_tree {

class TTreeNode : public TObject {
 public:
  std::unique_ptr<TIntListPointerList> Children;  // owned child nodes, in the order added
  TTreeNode* Parent = nullptr;
  TListErrorEvent OnError;
  int32_t Tag = 0;
  std::string Text;
  double Value = 0.0;

  TTreeNode(TTreeNode* Parent, const std::string& Text, int32_t Tag, double Value,
            TListErrorEvent OnError = nullptr);
  ~TTreeNode() override;

  void Clear();
  int32_t AddChild(const std::string& Text, int32_t Tag, double Value);
  int32_t ChildCount() const;
  TTreeNode* GetChild(int32_t Index);

  [[noreturn]] virtual void Error(const std::string& Msg, const TListErrorEvent& Handler,
                                  int32_t Plain);
};

}  // namespace polygon_tree
