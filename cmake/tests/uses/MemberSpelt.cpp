// Members reached through an object, spelt like the header's names.
template <class T>
double Of(const T& s, const T* p) { return s.DeckArea() + p->kSpan; }
