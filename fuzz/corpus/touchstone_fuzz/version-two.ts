! version 2.0
[Version] 2.0
# MHz S MA R 50
[Number of Ports] 1
[Reference]
75
[Number of Frequencies] 3
[Network Data]
7.0 0.5 10
7.1 0.4 20
7.1 0.4 20
[End]
