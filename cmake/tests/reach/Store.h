// A header two of the files include.
int StoredCount();
