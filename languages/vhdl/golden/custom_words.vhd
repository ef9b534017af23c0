-- words of our own, in any letter case
signal Head, TAIL : std_logic;
head <= tail when Ready = '1' else HEAD;
n := head'length + Tail'base;
