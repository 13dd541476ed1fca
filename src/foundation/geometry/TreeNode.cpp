#include "foundation/geometry/TreeNode.h"
#include "foundation/text/ListError.h"

namespace polygon_tree {

TTreeNode::TTreeNode(TTreeNode* Parent, const std::string& Text, int32_t Tag, double Value,
                     TListErrorEvent OnError)
    : Parent(Parent), OnError(std::move(OnError)) {
  Clear();
  this->Text = Text;
  this->Tag = Tag;
  this->Value = Value;
}

TTreeNode::~TTreeNode() { Clear(); }

void TTreeNode::Error(const std::string& Msg, const TListErrorEvent& Handler, int32_t Plain) {
  RaiseListError<ETreeNodeError>(Msg, Handler, Plain, __builtin_return_address(0));
}

void TTreeNode::Clear() {
  if (Children)
    Children->Clear();  // frees every child and its subtree
  else
    Children = std::make_unique<TIntListPointerList>(OnError);
  Text.clear();
  Tag = 0;
  Value = 0.0;
}

int32_t TTreeNode::AddChild(const std::string& Text, int32_t Tag, double Value) {
  const int32_t index = Children->Add(nullptr);
  Children->Put(index, new TTreeNode(this, Text, Tag, Value, OnError));
  return index;
}

int32_t TTreeNode::ChildCount() const { return Children->Count; }

TTreeNode* TTreeNode::GetChild(int32_t Index) {
  if (Index < 0 || Index >= Children->Count)
    Error(ListFormat("TreeNode index out of bounds (%d)", Index), OnError, -1);
  return static_cast<TTreeNode*>(Children->Items[static_cast<size_t>(Index)]);
}

}  // namespace polygon_tree
