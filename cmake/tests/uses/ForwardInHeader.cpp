// TPier is declared by the header but defined elsewhere.
int Count(const TPier* piers);
