// A small PE program that the test set-up signs in several ways and serves as a downloaded
// installer. Running it does nothing.
int main()
{
    return 0;
}
